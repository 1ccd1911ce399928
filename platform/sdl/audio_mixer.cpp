/*
 * Keeps a list of voices and sums them into a mono block on request. Keyed voices belong to a
 * source and stay until stopped, while one-shots have a null key and leave once they end. The
 * voices and the listener's volume are touched only under the mutex, as game and device threads
 * share them.
 */
#include "platform/sdl/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace sb {
namespace {

float Clamp01(float v) {
  // NaN would pass through a plain clamp and spoil the whole mix, so anything not finite becomes
  // silence.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

bool Playable(const std::shared_ptr<const AudioClip>& clip) {
  return clip && !clip->Samples().empty() && clip->SampleRate() > 0;
}

}  // namespace

void AudioMixer::SetListenerVolume(float volume) {
  std::lock_guard lock(mutex_);
  listenerVolume_ = Clamp01(volume);
}

void AudioMixer::Play(const void* key, std::shared_ptr<const AudioClip> clip, float volume,
                      bool loop) {
  if (!Playable(clip)) {
    // `Stop` takes the lock itself, so it must be called before this method does; the mutex is not
    // recursive.
    Stop(key);
    return;
  }
  std::lock_guard lock(mutex_);
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [key](const Voice& v) { return v.Key == key; });
  if (it == voices_.end()) {
    voices_.push_back({key, std::move(clip), Clamp01(volume), loop, 0, false});
    return;
  }
  // Calling again with the same clip only updates volume and looping, so a source can do it every
  // frame without restarting the sound.
  if (it->Clip != clip) {
    it->Clip = std::move(clip);
    it->Position = 0;
  }
  it->Volume = Clamp01(volume);
  it->Loop = loop;
  it->Finished = false;
}

void AudioMixer::Stop(const void* key) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [key](const Voice& v) { return v.Key == key; });
}

void AudioMixer::OneShot(std::shared_ptr<const AudioClip> clip, float volume) {
  if (!Playable(clip)) return;
  std::lock_guard lock(mutex_);
  const auto shots = std::count_if(voices_.begin(), voices_.end(),
                                   [](const Voice& v) { return v.Key == nullptr; });
  if (static_cast<std::size_t>(shots) >= kMaxOneShots) {
    // Voices are appended and erased in order, so the first one with a null key is the oldest.
    voices_.erase(std::find_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.Key == nullptr; }));
  }
  voices_.push_back({nullptr, std::move(clip), Clamp01(volume), false, 0, false});
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

std::size_t AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioMixer::MixVoice(Voice& v, float* out, std::size_t frames, float gain) const {
  const std::vector<float>& s = v.Clip->Samples();
  const double length = static_cast<double>(s.size());
  // Clip samples per output sample: a 22050 Hz clip on a 44100 Hz device advances by 0.5, which
  // also resamples it.
  const double step = static_cast<double>(v.Clip->SampleRate()) / sampleRate_;
  for (std::size_t i = 0; i < frames; ++i) {
    if (v.Position >= length) {
      if (!v.Loop) {
        v.Finished = true;
        return;
      }
      // Keeps the overshoot so the loop does not drift: 100.5 in a clip of 100 samples continues
      // at 0.5.
      v.Position = std::fmod(v.Position, length);
    }
    // Linear interpolation between neighbours; a loop's last sample leads into its first.
    const auto at = static_cast<std::size_t>(v.Position);
    const double frac = v.Position - static_cast<double>(at);
    const std::size_t next = at + 1 < s.size() ? at + 1 : (v.Loop ? 0 : at);
    out[i] += gain * static_cast<float>(s[at] + (s[next] - s[at]) * frac);
    v.Position += step;
  }
}

// The block is cleared first because voices add to it.
void AudioMixer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) MixVoice(v, out, frames, v.Volume * listenerVolume_);
  // Clips played once by a source keep their voice (the source stops it); one-shots go.
  std::erase_if(voices_, [](const Voice& v) { return v.Finished && v.Key == nullptr; });
  // Limited after summing, as voices may exceed the range together: 0.8 and 0.7 make 1.5, cut to
  // 1.
  for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace sb
