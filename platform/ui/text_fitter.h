#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

// Fits a text into its box so that it is neither cut off nor spills out: the largest size, from
// the text's own down to a readable minimum, at which it fits; a one-liner (a title, a button's
// word) shrinks a little on one line before it is broken into lines (and shrinks on as far as
// the minimum when lines would be no larger), a block of text is wrapped first.
// Below the minimum it goes on shrinking rather than spill. Lines break at spaces, and at
// explicit line breaks.
class TextFitter {
 public:
  // The width of `line` at `size` pixels.
  using Measure = std::function<float(std::string_view line, float size)>;
  struct Fit {
    float Size = 0;
    std::vector<std::string> Lines;
  };
  static constexpr float kLineHeight = 1.15f;  // of the size, from one line to the next
  static constexpr float kStep = 0.95f;        // each size tried is this much of the last
  // A one-liner that fits on its line at this share of its size or more is not broken.
  static constexpr float kKeepOnOneLine = 0.8f;

  // A box lower than one line of the text at its own size counts as one line high, so a word
  // that fits its width keeps its size.
  static Fit FitInto(const std::string& text, float size, float width, float height, float minimum,
                     bool oneLine, const Measure& measure);
  // `text` in lines no wider than `width` where a break at a space can do it.
  static std::vector<std::string> Wrap(const std::string& text, float size, float width,
                                       const Measure& measure);
};

}  // namespace sb
