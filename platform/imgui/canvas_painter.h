#pragma once

#include <string>
#include <vector>

#include "platform/imgui/picture_textures.h"
#include "platform/ui/canvas_viewport.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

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
// element just hidden is drawn while it leaves (`LeavingElements`), fading out.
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

  // Splits `text` into lines no wider than `width` at `size` pixels, breaking at spaces where
  // it can and keeping explicit line breaks.
  std::vector<std::string> WrapLines(const std::string& text, float size, float width,
                                     Text::FontFace face = Text::FontFace::Regular) const;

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

  Fonts fonts_;
  PictureTextures textures_;
  const LeavingElements* leaving_ = nullptr;  // while painting, when any element leaves
};

}  // namespace sb
