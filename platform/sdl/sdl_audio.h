#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/headless/headless_audio.h"
#include "platform/sdl/audio_mixer.h"

namespace sb {

// The audio service on the machine's sound device. It keeps the same record of what plays as
// the headless mixer (for the automation protocol) and feeds our own mixer, which the device's
// thread reads. Clips without samples play the sound synthesised at start under their name.
// Without a device the game runs silent.
class SdlAudio : public HeadlessAudio {
 public:
  // `driver` picks SDL's audio driver (tests use "dummy"); empty takes the system's.
  explicit SdlAudio(const std::string& driver = "");
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio() override;

  void SetListenerVolume(float volume) override;
  void SourcePlaying(const AudioSource& source, const AudioSourceState& state) override;
  void SourceStopped(const AudioSource& source) override;
  void OneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
               float volume) override;
  void OnWorldShutdown(World& world) override;

  bool HasDevice() const { return device_ != 0; }
  AudioMixer& Mixer() { return *mixer_; }
  // The samples a clip plays with: its own, else the synthesised ones of its name.
  std::shared_ptr<const AudioClip> Resolve(const std::shared_ptr<const AudioClip>& clip) const;

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  std::unique_ptr<AudioMixer> mixer_;
  std::map<std::string, std::shared_ptr<const AudioClip>> library_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace sb
