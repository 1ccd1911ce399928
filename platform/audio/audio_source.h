#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

namespace sb {

class Audio;

// Plays a clip through the world's Audio service. Only an active, enabled source plays;
// disabling it or deactivating its object stops it. A clip played once stops by itself after
// its length (counted in real time: pausing the game does not hold sounds).
class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<AudioClip> clip, bool loop = false)
      : clip_(std::move(clip)), loop_(loop) {}

  // Starts playing each time the source becomes enabled and active.
  bool PlayOnAwake = false;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Plays `clip` over whatever else this source plays; several overlap.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Audio* Mixer() const;
  void Push();

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool playing_ = false;
  double position_ = 0;
};

}  // namespace sb
