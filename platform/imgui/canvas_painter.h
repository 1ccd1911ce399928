#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/imgui/picture_textures.h"
#include "platform/ui/canvas_viewport.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/ui/text_fitter.h"

struct ImDrawList;
struct ImFont;

namespace sb {

class GameObject;
class Image;
class LeavingElements;
class World;

// Draws the game's interface model as it is: canvases in drawing order, each element at its
// canvas rectangle, images (colour, picture, rounded corners, soft shadows, partial fills, a
// turn about their centre) and texts in the game's faces with their icons. It draws into a
// plain ImGui draw list, so the look is the game's own, not ImGui's windows. A button held
// down is drawn 95 % of its size and darker, a locked one faded, with everything on it. An
// element just hidden is drawn while it leaves (`LeavingElements`), fading out. A text fits its
// box (`TextFitter`): shrunk, then broken into lines, never spilling out.
class CanvasPainter {
 public:
  // The faces, each baked at `BakeSize` pixels (scaled to each text's size) with the icon
  // symbols merged in.
  struct Fonts {
    ImFont* Regular = nullptr;
    ImFont* Bold = nullptr;
    ImFont* Mono = nullptr;
  };

  explicit CanvasPainter(Fonts fonts) : fonts_(fonts) {}

  void Paint(const World& world, ImDrawList& list, const CanvasViewport& viewport);
  PictureTextures& Textures() { return textures_; }

  // How an element and what is on it are drawn: faded, darkened, and shrunk about a point
  // (in window pixels): p ↦ p·Scale + Offset.
  struct Look {
    float Alpha = 1;
    float Darken = 0;
    float Scale = 1;
    float OffsetX = 0, OffsetY = 0;
  };

 private:
  void PaintObject(const GameObject& object, Look look, ImDrawList& list,
                   const CanvasViewport& viewport);
  void PaintImage(const Image& image, const Rect& rect, const Look& look, ImDrawList& list,
                  const CanvasViewport& viewport);
  void PaintText(const Text& text, const Rect& rect, const Look& look, ImDrawList& list,
                 const CanvasViewport& viewport);
  void PaintLabel(const std::string& label, const Rect& rect, const Look& look, ImDrawList& list,
                  const CanvasViewport& viewport);
  ImFont* FontOf(Text::FontFace face) const;
  // How `text` fits a box of `width` × `height` window pixels at `size` (see TextFitter).
  const TextFitter::Fit& FitText(const Text& text, float size, float width, float height,
                                 float minimum, float iconShare);

  struct FittedText {
    std::string Value, Icon;
    Text::FontFace Face = Text::FontFace::Regular;
    float Size = 0, Width = 0, Height = 0;
    TextFitter::Fit Result;
  };
  // Kept per text while it stays as it is; emptied when it grows past kMaxFits (texts that
  // came and went).
  static constexpr std::size_t kMaxFits = 4096;
  std::unordered_map<const Text*, FittedText> fits_;

  Fonts fonts_;
  PictureTextures textures_;
  const LeavingElements* leaving_ = nullptr;  // while painting, when any element leaves
};

}  // namespace sb
