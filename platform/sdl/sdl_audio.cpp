/*
 * Plays the game's sounds through an SDL device whose callback pulls samples from mixer_. Each
 * playback call updates the headless record and passes the clip, resolved to one with samples, to
 * the mixer. The mixer and the clip library exist even without a device, so those calls need no
 * special case.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/sdl/clip_synthesizer.h"

namespace sb {
namespace {

constexpr int kPreferredRate = 44100;
constexpr Uint16 kBlockFrames = 1024;  // about 23 ms: short enough for a click to feel at once

}  // namespace

SdlAudio::SdlAudio(const std::string& driver) {
  if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
  const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = init == 0;
  int rate = kPreferredRate;
  if (init != 0) {
    Log::Warning(std::string("no sound: the audio system did not start: ") + SDL_GetError());
  } else {
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBlockFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the frequency may differ from the request; SDL converts the rest, so the callback can
    // rely on mono floats. The mixer and the clips are then built at the rate obtained.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      Log::Warning(std::string("no sound: cannot open the audio device: ") + SDL_GetError());
    } else {
      rate = have.freq;
    }
  }
  // Built before the device runs: the callback reads the mixer from its first block on.
  mixer_ = std::make_unique<AudioMixer>(rate);
  library_ = ClipSynthesizer::MakeAll(rate);
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  // Closing the device ends the callbacks, so it must come before mixer_ is destroyed, which
  // happens after this body.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->mixer_->Mix(reinterpret_cast<float*>(stream),
                     static_cast<std::size_t>(bytes) / sizeof(float));
}

std::shared_ptr<const AudioClip> SdlAudio::Resolve(
    const std::shared_ptr<const AudioClip>& clip) const {
  if (!clip) return nullptr;
  if (!clip->Samples().empty()) return clip;
  const auto it = library_.find(clip->Name());
  // A clip with neither samples nor a known name resolves to nullptr.
  return it == library_.end() ? nullptr : it->second;
}

void SdlAudio::SetListenerVolume(float volume) {
  HeadlessAudio::SetListenerVolume(volume);
  mixer_->SetListenerVolume(ListenerVolume());
}

void SdlAudio::SourcePlaying(const AudioSource& source, const AudioSourceState& state) {
  HeadlessAudio::SourcePlaying(source, state);
  mixer_->Play(&source, Resolve(state.Clip), state.Volume, state.Loop);
}

void SdlAudio::SourceStopped(const AudioSource& source) {
  HeadlessAudio::SourceStopped(source);
  mixer_->Stop(&source);
}

void SdlAudio::OneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
                       float volume) {
  // Resolve must read clip before the next line moves it away.
  mixer_->OneShot(Resolve(clip), volume);
  HeadlessAudio::OneShot(source, std::move(clip), volume);
}

void SdlAudio::OnWorldShutdown(World& /*world*/) {
  mixer_->StopAll();
}

}  // namespace sb
