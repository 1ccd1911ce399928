/*
 * Describes a banner by width, height and kind, with ready-made sizes.
 */
#pragma once

namespace sb {

// A banner's size in density-independent pixels.
struct AdSize {
  enum class Kind { Standard, Custom, AnchoredAdaptive };
  int Width = 320;
  int Height = 50;
  Kind Type = Kind::Standard;

  static constexpr AdSize Banner() { return {320, 50, Kind::Standard}; }
  static constexpr AdSize MediumRectangle() { return {300, 250, Kind::Standard}; }
  static constexpr AdSize Custom(int width, int height) { return {width, height, Kind::Custom}; }

  // Compares the kind too, so Custom(320, 50) does not equal Banner().
  constexpr bool operator==(const AdSize&) const = default;
};

}  // namespace sb
