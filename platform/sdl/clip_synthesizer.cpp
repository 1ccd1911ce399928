#include "platform/sdl/clip_synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace sb {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A deterministic noise source, so every run sounds the same.
class Noise {
 public:
  float Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(static_cast<std::int32_t>(state_ >> 32)) / 2147483648.0f;
  }

 private:
  std::uint64_t state_ = 0x5eed;
};

double Sine(double hz, double t) {
  return std::sin(kTau * hz * t);
}

// Soft-edged square: fuller than a sine, gentler than a true square.
double Buzz(double hz, double t) {
  return std::tanh(3 * Sine(hz, t));
}

double Decay(double t, double rate) {
  return std::exp(-rate * t);
}

// Fades the first and last few milliseconds of a sound played once, so it starts and ends
// without a click.
double Edges(double t, double length) {
  constexpr double kFade = 0.005;
  return std::min({1.0, t / kFade, (length - t) / kFade});
}

using Wave = std::function<double(double t)>;

std::vector<float> Render(double seconds, int rate, const Wave& wave, bool loop) {
  const auto n = static_cast<std::size_t>(seconds * rate);
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double edge = loop ? 1.0 : Edges(t, seconds);
    s[i] = static_cast<float>(std::clamp(wave(t) * edge, -1.0, 1.0));
  }
  return s;
}

// A tune of notes (semitones from A4, or none for a rest) of equal length.
double Note(double semitones) {
  return 440.0 * std::pow(2.0, semitones / 12.0);
}

std::vector<float> Tones(const std::vector<double>& notes, double noteSeconds, int rate,
                         double ring) {
  const double length = notes.size() * noteSeconds + ring;
  return Render(
      length, rate,
      [&](double t) {
        double v = 0;
        for (std::size_t k = 0; k < notes.size(); ++k) {
          const double start = k * noteSeconds;
          if (t < start) break;
          const double local = t - start;
          v += 0.4 * Sine(Note(notes[k]), t) * Decay(local, 6) * std::min(1.0, local / 0.004);
        }
        return v;
      },
      false);
}

std::vector<float> Music(int rate) {
  // Eight bars of a cheerful loop: a melody over a walking bass, 120 beats a minute.
  const std::vector<double> melody = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 14, 10, 7, 5};
  const std::vector<double> bass = {-21, -21, -16, -16, -19, -19, -14, -14};
  constexpr double kBeat = 0.5;
  const double length = melody.size() * kBeat;
  return Render(
      length, rate,
      [&](double t) {
        const auto beat = static_cast<std::size_t>(t / kBeat);
        const double local = t - beat * kBeat;
        const double lead = 0.22 * Sine(Note(melody[beat % melody.size()]), t) * Decay(local, 3);
        const auto bar = static_cast<std::size_t>(t / (2 * kBeat));
        const double low =
            0.25 * Buzz(Note(bass[bar % bass.size()]), t) * (0.6 + 0.4 * Decay(local, 4));
        // Each note fades in over a few milliseconds so the loop has no clicks at note changes.
        return (lead + low) * std::min(1.0, local / 0.004) * std::min(1.0, (kBeat - local) / 0.004);
      },
      true);
}

std::vector<float> FilteredNoise(double seconds, int rate, double smoothing,
                                 const std::function<double(double)>& envelope, bool loop) {
  Noise noise;
  double low = 0;
  return Render(
      seconds, rate,
      [&](double t) {
        low += (noise.Next() - low) * smoothing;
        return low * envelope(t);
      },
      loop);
}

}  // namespace

std::vector<std::string> ClipSynthesizer::Names() {
  return {"engine",  "click", "chime", "checkpoint", "coin", "door", "success",
          "failure", "rain",  "horn",  "brake",      "beep", "music"};
}

std::shared_ptr<AudioClip> ClipSynthesizer::Make(const std::string& name, int rate) {
  if (rate <= 0) return nullptr;
  std::vector<float> s;
  if (name == "engine") {
    // A diesel idle: whole cycles of 50 Hz and its harmonics over one second.
    s = Render(
        1.0, rate,
        [](double t) {
          return 0.35 * Buzz(50, t) + 0.2 * Sine(100, t) + 0.1 * Sine(25, t) * Sine(150, t);
        },
        true);
  } else if (name == "click") {
    s = Render(
        0.04, rate, [](double t) { return 0.6 * Sine(1800, t) * Decay(t, 120); }, false);
  } else if (name == "chime" || name == "checkpoint") {
    s = Render(
        1.0, rate,
        [](double t) {
          return (0.4 * Sine(880, t) + 0.25 * Sine(1320, t) + 0.1 * Sine(1760, t)) * Decay(t, 4);
        },
        false);
  } else if (name == "coin") {
    s = Render(
        0.4, rate,
        [](double t) {
          const double hz = t < 0.08 ? 988 : 1319;
          return 0.45 * Buzz(hz, t) * Decay(t < 0.08 ? t : t - 0.08, t < 0.08 ? 5 : 9) * 0.6;
        },
        false);
  } else if (name == "door") {
    // Air rushing out of the door's rams, then the leaves meeting.
    Noise noise;
    double low = 0;
    s = Render(
        1.3, rate,
        [&](double t) {
          low += (noise.Next() - low) * 0.08;
          const double hiss = 0.9 * low * std::sin(std::numbers::pi * std::min(t / 1.0, 1.0));
          const double thunk = t > 1.0 ? 0.6 * Sine(70, t) * Decay(t - 1.0, 18) : 0;
          return hiss + thunk;
        },
        false);
  } else if (name == "success") {
    s = Tones({3, 7, 10, 15}, 0.14, rate, 0.8);
  } else if (name == "failure") {
    s = Tones({-2, -5, -9, -14}, 0.22, rate, 0.6);
  } else if (name == "rain") {
    s = FilteredNoise(
        2.0, rate, 0.35, [](double) { return 0.5; }, true);
  } else if (name == "horn") {
    s = Render(
        1.0, rate, [](double t) { return 0.3 * Buzz(350, t) + 0.3 * Buzz(440, t); }, true);
  } else if (name == "brake") {
    s = Render(
        0.9, rate,
        [](double t) {
          const double wobble = 1 + 0.01 * Sine(9, t);
          return 0.25 * Sine(2600 * wobble, t) * Decay(t, 2.5);
        },
        false);
  } else if (name == "beep") {
    // A reversing warning: half a second on, half off.
    s = Render(
        1.0, rate, [](double t) { return t < 0.5 ? 0.4 * Sine(1000, t) : 0.0; }, true);
  } else if (name == "music") {
    s = Music(rate);
  } else {
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(name);
  clip->SetSamples(std::move(s), rate);
  return clip;
}

std::map<std::string, std::shared_ptr<const AudioClip>> ClipSynthesizer::MakeAll(int rate) {
  std::map<std::string, std::shared_ptr<const AudioClip>> all;
  for (const std::string& name : Names()) all[name] = Make(name, rate);
  return all;
}

}  // namespace sb
