#include "platform/imgui/canvas_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {
namespace {

ImU32 ToImColor(sb::Color c) {
  auto channel = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  return ImGui::ColorConvertFloat4ToU32({channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
}

ImVec2 ToIm(Vector2 v) {
  return {v.x, v.y};
}

// The window rectangle of a canvas rectangle: top left and bottom right.
void WindowCorners(const Rect& r, const CanvasViewport& vp, ImVec2& topLeft, ImVec2& bottomRight) {
  topLeft = ToIm(vp.ToWindow({r.Min.x, r.Max.y}));
  bottomRight = ToIm(vp.ToWindow({r.Max.x, r.Min.y}));
}

// The part of a picture's rectangle it is drawn in, keeping its shape.
Rect Fitted(const Rect& r, const Picture& p) {
  if (p.Width <= 0 || p.Height <= 0 || r.IsEmpty()) return r;
  const Vector2 size = r.Size();
  const float aspect = static_cast<float>(p.Width) / p.Height;
  Vector2 fit = size;
  if (size.x / size.y > aspect) {
    fit.x = size.y * aspect;
  } else {
    fit.y = size.x / aspect;
  }
  const Vector2 c = r.Center();
  return {{c.x - fit.x / 2, c.y - fit.y / 2}, {c.x + fit.x / 2, c.y + fit.y / 2}};
}

// A pie of `fill` of a full turn, clockwise from the top, as a fan of triangles. UVs follow the
// point's place in the rectangle.
void RadialFill(ImDrawList& list, ImVec2 a, ImVec2 b, ImVec2 uvA, ImVec2 uvB, float fill,
                ImU32 color) {
  constexpr int kSegments = 48;
  const int steps = std::max(1, static_cast<int>(std::ceil(kSegments * fill)));
  const ImVec2 centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const ImVec2 half{(b.x - a.x) / 2, (b.y - a.y) / 2};
  auto uvAt = [&](ImVec2 p) {
    const float u = b.x != a.x ? (p.x - a.x) / (b.x - a.x) : 0;
    const float v = b.y != a.y ? (p.y - a.y) / (b.y - a.y) : 0;
    return ImVec2{uvA.x + (uvB.x - uvA.x) * u, uvA.y + (uvB.y - uvA.y) * v};
  };
  // Points on the rectangle's edge along each ray, so a full fill is the whole rectangle.
  auto edge = [&](float turn) {
    const float angle = turn * 2 * std::numbers::pi_v<float>;
    const float dx = std::sin(angle), dy = -std::cos(angle);
    const float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
    return ImVec2{centre.x + dx * k * half.x, centre.y + dy * k * half.y};
  };
  list.PrimReserve(steps * 3, steps * 3);
  for (int i = 0; i < steps; ++i) {
    const ImVec2 p0 = edge(fill * i / steps);
    const ImVec2 p1 = edge(fill * (i + 1) / steps);
    for (const ImVec2& p : {centre, p0, p1}) {
      list.PrimWriteIdx(static_cast<ImDrawIdx>(list._VtxCurrentIdx));
      list.PrimWriteVtx(p, uvAt(p), color);
    }
  }
}

float Finite01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void CanvasPainter::Paint(const World& world, ImDrawList& list, const CanvasViewport& viewport) {
  if (viewport.Scale() <= 0) return;
  for (const Canvas* canvas : UiRaycaster(world).CanvasesInDrawOrder()) {
    if (canvas->IsActiveAndEnabled()) PaintObject(canvas->Object(), list, viewport);
  }
  textures_.Collect();
}

void CanvasPainter::PaintObject(const GameObject& object, ImDrawList& list,
                                const CanvasViewport& viewport) {
  if (!object.ActiveInHierarchy()) return;
  if (const auto* rt = object.GetComponent<RectTransform>()) {
    const Rect rect = rt->CanvasRect();
    if (const auto* image = object.GetComponent<Image>(); image && image->IsEnabled()) {
      PaintImage(*image, rect, list, viewport);
    }
    if (const auto* text = object.GetComponent<Text>(); text && text->IsEnabled()) {
      PaintText(*text, rect, list, viewport);
    }
  }
  for (int i = 0; i < object.ChildCount(); ++i) PaintObject(*object.Child(i), list, viewport);
}

void CanvasPainter::PaintImage(const Image& image, const Rect& full, ImDrawList& list,
                               const CanvasViewport& viewport) {
  if (full.IsEmpty() || image.Color.a <= 0) return;
  const Picture* picture = image.Picture.get();
  const unsigned texture = textures_.Get(image.Picture);
  Rect rect = picture && image.PreserveAspect ? Fitted(full, *picture) : full;
  const float fill = Finite01(image.FillAmount);
  if (fill <= 0) return;
  // Horizontal fills grow from the left, vertical ones from the bottom.
  ImVec2 uvMin{0, 0}, uvMax{1, 1};
  if (fill < 1 && image.Fill == Image::FillMethod::Horizontal) {
    rect.Max.x = rect.Min.x + rect.Size().x * fill;
    uvMax.x = fill;
  } else if (fill < 1 && image.Fill == Image::FillMethod::Vertical) {
    rect.Max.y = rect.Min.y + rect.Size().y * fill;
    uvMin.y = 1 - fill;
  }
  ImVec2 a, b;
  WindowCorners(rect, viewport, a, b);
  const ImU32 color = ToImColor(image.Color);
  const bool radial = fill < 1 && image.Fill == Image::FillMethod::Radial;
  if (texture) {
    const auto id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
    if (radial) {
      list.PushTextureID(id);
      RadialFill(list, a, b, uvMin, uvMax, fill, color);
      list.PopTextureID();
    } else {
      list.AddImage(id, a, b, uvMin, uvMax, color);
    }
    return;
  }
  if (radial) {
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    RadialFill(list, a, b, white, white, fill, color);
  } else {
    list.AddRectFilled(a, b, color);
  }
  if (picture && !picture->Label.empty()) PaintLabel(picture->Label, full, list, viewport);
}

std::vector<std::string> CanvasPainter::WrapLines(const std::string& text, float size,
                                                  float width) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string paragraph = text.substr(start, end - start);
    std::string line;
    std::size_t i = 0;
    while (i <= paragraph.size()) {
      const std::size_t next = std::min(paragraph.find(' ', i), paragraph.size());
      const std::string word = paragraph.substr(i, next - i);
      const std::string candidate = line.empty() ? word : line + " " + word;
      const float w = font_->CalcTextSizeA(size, FLT_MAX, 0, candidate.c_str()).x;
      if (!line.empty() && w > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = next + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void CanvasPainter::PaintText(const Text& text, const Rect& rect, ImDrawList& list,
                              const CanvasViewport& viewport) {
  if (text.Value.empty() || text.Color.a <= 0 || !font_) return;
  const float elementScale = std::fabs(text.Object().GetTransform().LossyScale().y);
  const float size = std::max(text.FontSize, 1.0f) * viewport.Scale() * elementScale;
  if (!std::isfinite(size) || size < 1) return;
  ImVec2 a, b;
  WindowCorners(rect, viewport, a, b);
  const float width = std::max(b.x - a.x, 1.0f);
  const std::vector<std::string> lines = WrapLines(text.Value, size, width);
  const float lineHeight = size * 1.15f;
  float y = (a.y + b.y) / 2 - lineHeight * lines.size() / 2 + (lineHeight - size) / 2;
  const ImU32 color = ToImColor(text.Color);
  for (const std::string& line : lines) {
    const float w = font_->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x;
    float x = a.x;
    if (text.Align == Text::Alignment::Center) x = (a.x + b.x - w) / 2;
    if (text.Align == Text::Alignment::Right) x = b.x - w;
    list.AddText(font_, size, {std::round(x), std::round(y)}, color, line.c_str());
    y += lineHeight;
  }
}

void CanvasPainter::PaintLabel(const std::string& label, const Rect& rect, ImDrawList& list,
                               const CanvasViewport& viewport) {
  if (!font_) return;
  ImVec2 a, b;
  WindowCorners(rect, viewport, a, b);
  const float size = std::clamp((b.y - a.y) * 0.3f, 8.0f, 48.0f * viewport.Scale());
  const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
  list.AddText(font_, size, {(a.x + b.x - extent.x) / 2, (a.y + b.y - extent.y) / 2},
               IM_COL32(40, 40, 40, 255), label.c_str());
}

}  // namespace sb
