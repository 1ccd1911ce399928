#pragma once

#include <cstdint>
#include <random>

namespace sb {

// The one source of random draws; the same seed gives the same game.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed), seed_(seed) {}
  void Seed(std::uint64_t seed) {
    engine_.seed(seed);
    seed_ = seed;
  }
  // The last seed given: parts of the game with draws of their own (the traffic) seed from it,
  // so the run's seed reaches them without taking draws from this one.
  std::uint64_t LastSeed() const { return seed_; }

  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A number in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
  std::uint64_t seed_;
};

}  // namespace sb
