#include "platform/audio/audio_clip.h"

namespace sb {

void AudioClip::SetSamples(std::vector<float> samples, int sampleRate) {
  if (sampleRate <= 0) return;
  samples_ = std::move(samples);
  sampleRate_ = sampleRate;
  // Replaces the length given at construction: 22050 samples at 44100 Hz give 0.5 seconds.
  length_ = static_cast<double>(samples_.size()) / sampleRate_;
}

}  // namespace sb
