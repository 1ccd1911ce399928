#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/service.h"

namespace sb {

class AudioSource;

// What a source asks the mixer to play: a copy, so the mixer never reads a component.
struct AudioSourceState {
  std::string Name;  // the source's object name
  std::shared_ptr<const AudioClip> Clip;
  float Volume = 1;
  bool Loop = false;
};

// The mixer behind every audio source. Sources push their state to it (they start, change
// and stop; one-shots are fire-and-forget and overlap), and it mixes them at the global
// listener volume. Main thread only; a device implementation hands the mix to its own thread.
class Audio : public Service {
 public:
  // 0 silences everything, 1 plays every source at its own volume.
  virtual void SetListenerVolume(float volume) = 0;
  virtual float ListenerVolume() const = 0;

  // `source` started playing, or its clip, volume or loop changed while it plays.
  virtual void SourcePlaying(const AudioSource& source, const AudioSourceState& state) = 0;
  virtual void SourceStopped(const AudioSource& source) = 0;
  virtual void OneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
                       float volume) = 0;

  // Names of the sources playing, in the order they started.
  virtual std::vector<std::string> PlayingSources() const = 0;
  // Names of the clips started as one-shots since the last call.
  virtual std::vector<std::string> TakeOneShots() = 0;
};

}  // namespace sb
