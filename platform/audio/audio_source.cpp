/*
 * Keeps a source's playing state and mirrors it to the world's mixer. Play and the setters push a
 * full snapshot, Stop withdraws it, and Update ends a one-time clip by the source's own clock.
 * Without a mixer the state still advances, only silently.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sb {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  clip_ = std::move(clip);
  if (!playing_) return;
  if (!clip_) {
    Stop();
    return;
  }
  // The new clip is timed from its own start, not from where the old one had got to.
  position_ = 0;
  Push();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (playing_) Push();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (playing_) Push();
}

void AudioSource::Play() {
  if (!clip_ || !IsActiveAndEnabled()) return;
  playing_ = true;
  position_ = 0;
  Push();
}

void AudioSource::Stop() {
  // Disabling and destroying both end here; the guard keeps the mixer from hearing of the same
  // stop twice.
  if (!playing_) return;
  playing_ = false;
  if (Audio* mixer = Mixer()) mixer->SourceStopped(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !IsActiveAndEnabled()) return;
  if (Audio* mixer = Mixer())
    mixer->OneShot(*this, std::move(clip), volume_ * std::max(0.0f, volumeScale));
}

void AudioSource::OnEnable() {
  if (PlayOnAwake) Play();
}

void AudioSource::Update() {
  // A loop or a clip of unknown length (0) has no end to count towards.
  if (!playing_ || loop_ || !clip_ || clip_->Length() <= 0) return;
  position_ += GetWorld().GetTime().UnscaledDeltaTime();
  if (position_ >= clip_->Length()) Stop();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

Audio* AudioSource::Mixer() const {
  return GetWorld().Services().Get<Audio>();
}

void AudioSource::Push() {
  if (Audio* mixer = Mixer()) mixer->SourcePlaying(*this, {Object().Name(), clip_, volume_, loop_});
}

}  // namespace sb
