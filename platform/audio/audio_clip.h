#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sb {

// A named sound. Samples (mono, -1..1) are optional: a headless run only needs the name and
// length, and the desktop device synthesises the samples of the game's clips at start.
class AudioClip {
 public:
  // A length of 0 means unknown: a source playing it once keeps playing until stopped.
  explicit AudioClip(std::string name, double lengthSeconds = 0)
      : name_(std::move(name)), length_(lengthSeconds > 0 ? lengthSeconds : 0) {}

  const std::string& Name() const { return name_; }
  double Length() const { return length_; }
  const std::vector<float>& Samples() const { return samples_; }
  int SampleRate() const { return sampleRate_; }
  // Set before the clip is first played: the device reads the samples from its own thread.
  void SetSamples(std::vector<float> samples, int sampleRate);

 private:
  std::string name_;
  double length_ = 0;
  std::vector<float> samples_;
  int sampleRate_ = 44100;
};

}  // namespace sb
