#include "platform/sdl/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/sdl/clip_synthesizer.h"
#include "platform/sdl/sdl_audio.h"

namespace sb {
namespace {

std::shared_ptr<const AudioClip> Constant(float value, std::size_t frames, int rate = 100) {
  auto clip = std::make_shared<AudioClip>("constant");
  clip->SetSamples(std::vector<float>(frames, value), rate);
  return clip;
}

std::vector<float> Mix(AudioMixer& mixer, std::size_t frames) {
  std::vector<float> out(frames, 99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, OverlappingOneShotsAddUpAndEndOnTheirOwn) {
  AudioMixer mixer(100);
  mixer.OneShot(Constant(0.25f, 4), 1);
  mixer.OneShot(Constant(0.5f, 2), 0.5f);
  const std::vector<float> out = Mix(mixer, 6);
  EXPECT_FLOAT_EQ(out[0], 0.5f);  // 0.25 + 0.5 × 0.5
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2], 0.25f);  // the shorter one is over
  EXPECT_FLOAT_EQ(out[4], 0.0f);   // both over; the block was cleared, not left as it was
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, ListenerVolumeScalesAndTheSumIsLimited) {
  AudioMixer mixer(100);
  mixer.Play(&mixer, Constant(0.8f, 10), 1, true);
  mixer.OneShot(Constant(0.8f, 10), 1);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 1.0f);  // 1.6 limited
  mixer.SetListenerVolume(0.25f);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.4f);
  mixer.SetListenerVolume(0);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
}

TEST(AudioMixer, SourcesLoopKeepTheirPlaceOnUpdateAndStop) {
  AudioMixer mixer(100);
  auto clip = std::make_shared<AudioClip>("ramp");
  clip->SetSamples({0.1f, 0.2f, 0.3f}, 100);
  const int source = 0;
  mixer.Play(&source, clip, 1, true);
  std::vector<float> out = Mix(mixer, 4);
  EXPECT_FLOAT_EQ(out[3], 0.1f);  // wrapped round
  // A volume change keeps the position; a different clip starts from its beginning.
  mixer.Play(&source, clip, 0.5f, true);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.1f);  // 0.2 × 0.5
  mixer.Play(&source, Constant(0.3f, 5), 1, false);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.3f);
  mixer.Stop(&source);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
  // A clip without samples plays nothing instead of reading nothing.
  mixer.Play(&source, std::make_shared<AudioClip>("silent"), 1, true);
  mixer.OneShot(nullptr, 1);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, ClipsAtAnotherRateAreResampled) {
  AudioMixer mixer(200);
  auto clip = std::make_shared<AudioClip>("ramp");
  clip->SetSamples({0.0f, 1.0f}, 100);
  mixer.OneShot(clip, 1);
  const std::vector<float> out = Mix(mixer, 4);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);  // half way between the first two samples
  EXPECT_FLOAT_EQ(out[2], 1.0f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);  // a clip played once holds its last sample to the end
}

TEST(AudioMixer, ManyOneShotsLetTheOldestGo) {
  AudioMixer mixer(100);
  for (std::size_t i = 0; i < AudioMixer::kMaxOneShots + 10; ++i)
    mixer.OneShot(Constant(0.01f, 50), 1);
  EXPECT_EQ(mixer.VoiceCount(), AudioMixer::kMaxOneShots);
}

TEST(ClipSynthesizer, EveryGameSoundIsMadeAudibleAndWithinRange) {
  for (const std::string& name : ClipSynthesizer::Names()) {
    SCOPED_TRACE(name);
    const auto clip = ClipSynthesizer::Make(name, 22050);
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->Samples().empty());
    float peak = 0;
    for (float s : clip->Samples()) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.05f);
  }
  EXPECT_EQ(ClipSynthesizer::Make("no such sound", 22050), nullptr);
  EXPECT_EQ(ClipSynthesizer::Make("horn", 0), nullptr);
}

// The device service on SDL's dummy driver: the game's clips, which carry only names, play
// the synthesised sounds, and the record the automation protocol reads stays as headless.
TEST(SdlAudio, NamedClipsPlayTheSynthesisedSounds) {
  SdlAudio audio("dummy");
  ASSERT_TRUE(audio.HasDevice());
  const auto named = std::make_shared<AudioClip>("coin", 0.5);
  const auto resolved = audio.Resolve(named);
  ASSERT_NE(resolved, nullptr);
  EXPECT_FALSE(resolved->Samples().empty());
  EXPECT_EQ(audio.Resolve(std::make_shared<AudioClip>("x")), nullptr);

  AudioSource source;
  audio.OneShot(source, named, 1);
  audio.OneShot(source, std::make_shared<AudioClip>("click"), 1);
  EXPECT_EQ(audio.TakeOneShots(), (std::vector<std::string>{"coin", "click"}));
  audio.SetListenerVolume(3);
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 1.0f);
}

}  // namespace
}  // namespace sb
