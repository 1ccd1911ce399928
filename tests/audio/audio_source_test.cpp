/*
 * Checks AudioSource against HeadlessAudio, a mixer whose state can be read back. Sources sit on
 * objects of a World where the mixer is registered as the Audio service; playing, stopping and
 * volume changes on a source must show up there. World frames move playback on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_audio.h"

namespace sb {
namespace {

using Names = std::vector<std::string>;

class AudioSourceTest : public ::testing::Test {
 protected:
  // Registered as Audio, the type the game looks up, but kept as HeadlessAudio for its inspection
  // calls.
  AudioSourceTest() { audio = &world.Services().Add<Audio>(std::make_unique<HeadlessAudio>()); }

  AudioSource& Source(const std::string& name, double length, bool loop) {
    return world.CreateObject(name).AddComponent<AudioSource>(
        std::make_shared<AudioClip>(name, length), loop);
  }

  World world;
  HeadlessAudio* audio;
};

TEST_F(AudioSourceTest, ClipPlayedOnceEndsAfterItsLengthInRealTime) {
  AudioSource& horn = Source("Horn", 0.5, false);
  AudioSource& engine = Source("Engine", 0.5, true);
  horn.Play();
  engine.Play();
  world.GetTime().SetTimeScale(0);  // a paused game does not hold sounds
  world.Frame(0.3);
  EXPECT_EQ(audio->PlayingSources(), (Names{"Horn", "Engine"}));
  // 0.3 + 0.3 = 0.6 s is past the clip's 0.5 s, so the horn ends while the looping engine plays
  // on.
  world.Frame(0.3);
  EXPECT_FALSE(horn.IsPlaying());
  EXPECT_TRUE(engine.IsPlaying());
  EXPECT_EQ(audio->PlayingSources(), Names{"Engine"});
}

TEST_F(AudioSourceTest, InactiveOrDestroyedSourcesFallSilent) {
  AudioSource& a = Source("A", 0, false);
  AudioSource& b = Source("B", 0, true);
  a.Play();
  b.Play();
  a.Object().SetActive(false);
  EXPECT_FALSE(a.IsPlaying());
  a.Play();  // an inactive source cannot play
  a.PlayOneShot(std::make_shared<AudioClip>("x"));
  EXPECT_FALSE(a.IsPlaying());
  world.Destroy(b.Object());
  // Silence is checked after a frame, which gives the destruction time to be carried out.
  world.Frame(0.016);
  EXPECT_TRUE(audio->PlayingSources().empty());
  EXPECT_TRUE(audio->TakeOneShots().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndAreReportedOnce) {
  AudioSource& s = Source("Ui", 0, false);
  auto click = std::make_shared<AudioClip>("click", 0.1);
  s.PlayOneShot(click);
  s.PlayOneShot(click);
  EXPECT_FALSE(s.IsPlaying());  // one-shots leave the source's own clip alone
  // Taking the one-shots also empties the list, hence nothing on the second call.
  EXPECT_EQ(audio->TakeOneShots(), (Names{"click", "click"}));
  EXPECT_TRUE(audio->TakeOneShots().empty());
}

TEST_F(AudioSourceTest, ChangesWhilePlayingReachTheMixer) {
  AudioSource& s = Source("Music", 0, true);
  s.Play();
  // Above the range: the mixer must see 1, not 2.
  s.SetVolume(2.0f);
  ASSERT_NE(audio->Find(s), nullptr);
  EXPECT_FLOAT_EQ(audio->Find(s)->Volume, 1.0f);
  s.SetVolume(0.1f);
  EXPECT_FLOAT_EQ(audio->Find(s)->Volume, 0.1f);
  // Taking the clip away stops the source and removes it from the mixer, so Find has nothing to
  // return.
  s.SetClip(nullptr);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(audio->Find(s), nullptr);
}

TEST(HeadlessAudio, ListenerVolumeIsClamped) {
  HeadlessAudio audio;
  audio.SetListenerVolume(3);
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 1.0f);
  audio.SetListenerVolume(-1);
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.0f);
}

}  // namespace
}  // namespace sb
