#pragma once

#include <string>
#include <vector>

#include "platform/imgui/picture_textures.h"
#include "platform/sdl/canvas_viewport.h"
#include "platform/ui/rect.h"

struct ImDrawList;
struct ImFont;

namespace sb {

class GameObject;
class Image;
class Text;
class World;

// Draws the game's interface model as it is: canvases in drawing order, each element at its
// canvas rectangle, images (colour, picture, partial fills) and texts in the game's font. It
// draws into a plain ImGui draw list, so the look is the game's own, not ImGui's windows.
class CanvasPainter {
 public:
  // `font` is baked at `fontBakeSize` pixels and scaled to each text's size.
  CanvasPainter(ImFont* font, float fontBakeSize) : font_(font), bakeSize_(fontBakeSize) {}

  void Paint(const World& world, ImDrawList& list, const CanvasViewport& viewport);
  PictureTextures& Textures() { return textures_; }

  // Splits `text` into lines no wider than `width` at `size` pixels, breaking at spaces where
  // it can and keeping explicit line breaks.
  std::vector<std::string> WrapLines(const std::string& text, float size, float width) const;

 private:
  void PaintObject(const GameObject& object, ImDrawList& list, const CanvasViewport& viewport);
  void PaintImage(const Image& image, const Rect& rect, ImDrawList& list,
                  const CanvasViewport& viewport);
  void PaintText(const Text& text, const Rect& rect, ImDrawList& list,
                 const CanvasViewport& viewport);
  void PaintLabel(const std::string& label, const Rect& rect, ImDrawList& list,
                  const CanvasViewport& viewport);

  ImFont* font_;
  float bakeSize_;
  PictureTextures textures_;
};

}  // namespace sb
