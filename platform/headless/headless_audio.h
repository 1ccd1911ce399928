#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace sb {

// A mixer without a device: it keeps what would be heard, so tests and the automation
// protocol can ask which sources play and which one-shots were started.
class HeadlessAudio : public Audio {
 public:
  void SetListenerVolume(float volume) override;
  float ListenerVolume() const override { return listenerVolume_; }

  void SourcePlaying(const AudioSource& source, const AudioSourceState& state) override;
  void SourceStopped(const AudioSource& source) override;
  void OneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
               float volume) override;

  std::vector<std::string> PlayingSources() const override;
  std::vector<std::string> TakeOneShots() override;

  // The state a playing source last pushed, or null.
  const AudioSourceState* Find(const AudioSource& source) const;

 private:
  struct Playing {
    const AudioSource* Source;
    AudioSourceState State;
  };

  static constexpr std::size_t kMaxOneShots = 4096;

  float listenerVolume_ = 1;
  std::vector<Playing> playing_;
  std::vector<std::string> oneShots_;
};

}  // namespace sb
