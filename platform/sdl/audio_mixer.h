#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace sb {

// Mixes playing clips into mono samples for an audio device. The game's thread changes what
// plays; the device's thread calls Mix. Both go through one short lock, so a change is heard
// from the next block on and a clip is never freed while it is being read.
class AudioMixer {
 public:
  explicit AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

  int SampleRate() const { return sampleRate_; }
  void SetListenerVolume(float volume);

  // Starts (or updates) the voice of `key`: the same clip keeps its place, a new clip starts
  // from the beginning. A clip without samples stops the voice.
  void Play(const void* key, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
  void Stop(const void* key);
  // Plays the clip once over everything else; several overlap.
  void OneShot(std::shared_ptr<const AudioClip> clip, float volume);
  void StopAll();

  // Fills `out` with `frames` samples, limited to -1 … 1. Device thread.
  void Mix(float* out, std::size_t frames);
  std::size_t VoiceCount() const;

  // Beyond this many one-shots at once, the oldest makes way.
  static constexpr std::size_t kMaxOneShots = 32;

 private:
  struct Voice {
    const void* Key = nullptr;  // nullptr for one-shots
    std::shared_ptr<const AudioClip> Clip;
    float Volume = 1;
    bool Loop = false;
    double Position = 0;  // in the clip's samples
    bool Finished = false;
  };

  // Adds one voice into `out`; marks it finished at the end of a clip played once.
  void MixVoice(Voice& voice, float* out, std::size_t frames, float gain) const;

  const int sampleRate_;
  mutable std::mutex mutex_;
  float listenerVolume_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace sb
