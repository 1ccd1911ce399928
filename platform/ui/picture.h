#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sb {

// A decoded picture: RGBA8 pixels, rows from the top. Shared between images that show it.
//
// Art painted in code may be painted on first use instead of when its scene is built
// (PaintLater): a run without a window then never pays for pixels nobody looks at. Whatever
// reads Pixels of a picture it did not make itself calls Painted() first; the size is known
// from the start.
struct Picture {
  int Width = 0;
  int Height = 0;
  // Width × Height × 4. Mutable because a deferred picture fills them on its first read, which
  // changes when the pixels are made, never what they are.
  mutable std::vector<std::uint8_t> Pixels;
  std::string Label;  // what a placeholder picture says, for drawing and tests
  // Goes up whenever Pixels change after the picture was first shown (a live rendering).
  std::uint64_t Revision = 0;

  // `paint` returns the Width × Height × 4 pixels; it runs at most once, on the first Painted().
  void PaintLater(std::function<std::vector<std::uint8_t>()> paint) {
    deferred_ = std::move(paint);
  }
  bool IsPainted() const { return !deferred_; }
  const std::vector<std::uint8_t>& Painted() const {
    if (deferred_) {
      auto paint = std::move(deferred_);
      deferred_ = nullptr;
      Pixels = paint();
    }
    return Pixels;
  }

 private:
  mutable std::function<std::vector<std::uint8_t>()> deferred_;
};

}  // namespace sb
