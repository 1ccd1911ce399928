#include "platform/imgui/canvas_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/imgui/im_colour.h"
#include "platform/imgui/minimap_painter.h"
#include "platform/minimap/minimap_inset.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/leaving_elements.h"
#include "platform/ui/pop_in.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_fitter.h"
#include "platform/ui/ui_raycaster.h"
#include "platform/vehicle/hold_widget.h"

namespace sb {
namespace {

using Look = CanvasPainter::Look;

constexpr float kPressedScale = 0.95f;
constexpr float kPressedDarken = 0.15f;
constexpr float kLockedAlpha = 0.4f;
constexpr int kShadowLayers = 6;
constexpr float kIconGap = 0.35f;  // of the text size, between an icon and its words
// A text too long for its box shrinks to this share of its size, and not under kReadableSize
// (canvas pixels), before it breaks into lines.
constexpr float kShrinkAtMost = 0.6f;
constexpr float kReadableSize = 22;

ImU32 ToImColor(sb::Color c, const Look& look = {}) {
  return ImColourOf(c, 1 - look.Darken, look.Alpha);
}

ImVec2 Apply(const Look& look, ImVec2 p) {
  return {p.x * look.Scale + look.OffsetX, p.y * look.Scale + look.OffsetY};
}

// The look of what is on an element that shrinks about `centre` by `scale`.
Look ShrunkAbout(Look look, ImVec2 centre, float scale) {
  look.Scale *= scale;
  look.OffsetX = look.OffsetX * scale + centre.x * (1 - scale);
  look.OffsetY = look.OffsetY * scale + centre.y * (1 - scale);
  return look;
}

// Whether a pointer holds the element down: a pressed button or a held on-screen control.
bool HeldDown(const GameObject& object) {
  if (const auto* button = object.GetComponent<Button>(); button && button->IsPressed()) {
    return true;
  }
  for (const auto& c : object.Components()) {
    if (const auto* held = dynamic_cast<const HoldWidget*>(c.get()); held && held->IsHeld()) {
      return true;
    }
  }
  return false;
}

// The turn of an element in the window, radians clockwise, from its own rotation about the
// canvas's Z axis (counter-clockwise on the canvas, whose y points up).
float TurnOf(const GameObject& object) {
  const Vector3 right = object.GetTransform().LocalRotation() * Vector3{1, 0, 0};
  const float angle = std::atan2(right.y, right.x);
  return std::isfinite(angle) ? -angle : 0.0f;
}

ImVec2 ToIm(Vector2 v) {
  return {v.x, v.y};
}

// The window rectangle of a canvas rectangle: top left and bottom right.
void WindowCorners(const Rect& r, const CanvasViewport& vp, const Look& look, ImVec2& topLeft,
                   ImVec2& bottomRight) {
  topLeft = Apply(look, ToIm(vp.ToWindow({r.Min.x, r.Max.y})));
  bottomRight = Apply(look, ToIm(vp.ToWindow({r.Max.x, r.Min.y})));
}

float Rounding(float radius, ImVec2 a, ImVec2 b, float scale) {
  const float r = std::isfinite(radius) ? std::max(radius, 0.0f) * scale : 0.0f;
  return std::min(r, std::min(b.x - a.x, b.y - a.y) / 2);
}

// A soft shadow: rounded rectangles growing outwards, each fainter, a little below the element.
// Layers of one colour stacked over a pixel blend like one layer of the combined alpha, so the
// shadow is painted as its innermost rectangle plus one ring per step outwards: every pixel is
// touched once, where stacked rectangles would blend the whole area six times.
void SoftShadow(ImDrawList& list, ImVec2 a, ImVec2 b, float rounding, float size, float alpha) {
  const float drop = size * 0.35f;
  auto layerAlpha = [alpha](int i) {
    return alpha * 0.28f * (1 - static_cast<float>(i - 1) / kShadowLayers) / 2;
  };
  auto colour = [](float a) { return ImGui::ColorConvertFloat4ToU32({0.02f, 0.04f, 0.10f, a}); };
  // Inside layer i a pixel is covered by layers i … kShadowLayers.
  float clear = 1;
  float through[kShadowLayers + 2] = {};
  for (int i = kShadowLayers; i >= 1; --i) {
    clear *= 1 - std::clamp(layerAlpha(i), 0.0f, 1.0f);
    through[i] = 1 - clear;
  }
  const float step = size / kShadowLayers / 2;
  const ImDrawListFlags flags = list.Flags;
  list.Flags &= ~ImDrawListFlags_AntiAliasedLines;  // rings meet edge to edge
  for (int i = kShadowLayers; i >= 2; --i) {
    const float mid = step * (static_cast<float>(i) - 0.5f);
    list.AddRect({a.x - mid, a.y - mid + drop}, {b.x + mid, b.y + mid + drop}, colour(through[i]),
                 rounding + mid, 0, step);
  }
  list.Flags = flags;
  list.AddRectFilled({a.x - step, a.y - step + drop}, {b.x + step, b.y + step + drop},
                     colour(through[1]), rounding + step);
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

}  // namespace

void CanvasPainter::Paint(const World& world, ImDrawList& list, const CanvasViewport& viewport) {
  if (viewport.Scale() <= 0) return;
  leaving_ = world.Services().Get<LeavingElements>();
  if (leaving_ && leaving_->Empty()) leaving_ = nullptr;
  for (const Canvas* canvas : UiRaycaster(world).CanvasesInDrawOrder()) {
    if (canvas->IsActiveAndEnabled()) PaintObject(canvas->Object(), {}, list, viewport);
  }
  leaving_ = nullptr;
  textures_.Collect();
}

void CanvasPainter::PaintObject(const GameObject& object, Look look, ImDrawList& list,
                                const CanvasViewport& viewport) {
  // Painting starts at active canvases, so an object whose own flag is on is shown; one
  // switched off is drawn only while it leaves, fading as it goes.
  if (!object.ActiveSelf()) {
    const PopIn* out = leaving_ ? leaving_->LeavingAt(object) : nullptr;
    if (!out) return;
    look.Alpha *= out->Presence();
    if (look.Alpha <= 0) return;
  }
  if (const auto* rt = object.GetComponent<RectTransform>()) {
    const Rect rect = rt->CanvasRect();
    if (const auto* button = object.GetComponent<Button>(); button && !button->Interactable) {
      look.Alpha *= kLockedAlpha;
    }
    if (HeldDown(object)) {
      ImVec2 a, b;
      WindowCorners(rect, viewport, look, a, b);
      look = ShrunkAbout(look, {(a.x + b.x) / 2, (a.y + b.y) / 2}, kPressedScale);
      look.Darken = 1 - (1 - look.Darken) * (1 - kPressedDarken);
    }
    if (const auto* image = object.GetComponent<Image>(); image && image->IsEnabled()) {
      PaintImage(*image, rect, look, list, viewport);
    }
    if (const auto* text = object.GetComponent<Text>(); text && text->IsEnabled()) {
      PaintText(*text, rect, look, list, viewport);
    }
    if (const auto* inset = object.GetComponent<MinimapInset>(); inset && inset->IsEnabled()) {
      ImVec2 a, b;
      WindowCorners(rect, viewport, look, a, b);
      MinimapPainter::Paint(*inset, list, a, b, look.Alpha);
    }
  }
  for (int i = 0; i < object.ChildCount(); ++i) PaintObject(*object.Child(i), look, list, viewport);
}

void CanvasPainter::PaintImage(const Image& image, const Rect& full, const Look& look,
                               ImDrawList& list, const CanvasViewport& viewport) {
  if (full.IsEmpty() || image.Color.a <= 0 || look.Alpha <= 0) return;
  const Picture* picture = image.Picture.get();
  const unsigned texture = textures_.Get(image.Picture);
  Rect rect = picture && image.PreserveAspect ? Fitted(full, *picture) : full;
  const float fill = Finite01(image.FillAmount);
  if (fill <= 0) return;
  const float pixels = viewport.Scale() * look.Scale;
  if (image.Shadow > 0 && std::isfinite(image.Shadow)) {
    ImVec2 a, b;
    WindowCorners(rect, viewport, look, a, b);
    SoftShadow(list, a, b, Rounding(image.CornerRadius, a, b, pixels), image.Shadow * pixels,
               Finite01(image.Color.a) * look.Alpha);
  }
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
  WindowCorners(rect, viewport, look, a, b);
  const ImU32 color = ToImColor(image.Color, look);
  const float rounding = Rounding(image.CornerRadius, a, b, pixels);
  const bool radial = fill < 1 && image.Fill == Image::FillMethod::Radial;
  const float turn = TurnOf(image.Object());
  if (texture) {
    const auto id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
    if (radial) {
      list.PushTextureID(id);
      RadialFill(list, a, b, uvMin, uvMax, fill, color);
      list.PopTextureID();
    } else if (std::fabs(turn) > 1e-3f) {
      // A turned picture (the steering wheel) turns about its centre.
      const ImVec2 c{(a.x + b.x) / 2, (a.y + b.y) / 2};
      const float hx = (b.x - a.x) / 2, hy = (b.y - a.y) / 2;
      const float cs = std::cos(turn), sn = std::sin(turn);
      auto corner = [&](float x, float y) {
        return ImVec2{c.x + x * cs - y * sn, c.y + x * sn + y * cs};
      };
      list.AddImageQuad(id, corner(-hx, -hy), corner(hx, -hy), corner(hx, hy), corner(-hx, hy),
                        {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y},
                        {uvMin.x, uvMax.y}, color);
    } else if (rounding > 0) {
      list.AddImageRounded(id, a, b, uvMin, uvMax, color, rounding);
    } else {
      list.AddImage(id, a, b, uvMin, uvMax, color);
    }
    return;
  }
  if (radial) {
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    RadialFill(list, a, b, white, white, fill, color);
  } else if (image.Outline > 0 && std::isfinite(image.Outline)) {
    const float width = std::max(1.0f, image.Outline * pixels);
    const ImVec2 inset{width / 2, width / 2};
    list.AddRect({a.x + inset.x, a.y + inset.y}, {b.x - inset.x, b.y - inset.y}, color,
                 std::max(0.0f, rounding - width / 2), 0, width);
  } else {
    list.AddRectFilled(a, b, color, rounding);
  }
  if (picture && !picture->Label.empty()) PaintLabel(picture->Label, full, look, list, viewport);
}

ImFont* CanvasPainter::FontOf(Text::FontFace face) const {
  ImFont* font = fonts_.Regular;
  if (face == Text::FontFace::Bold && fonts_.Bold) font = fonts_.Bold;
  if (face == Text::FontFace::Mono && fonts_.Mono) font = fonts_.Mono;
  return font;
}

const TextFitter::Fit& CanvasPainter::FitText(const Text& text, float size, float width,
                                              float height, float minimum, float iconShare) {
  // The same text in the same box fits the same way: measured once, not every frame.
  FittedText& fitted = fits_[&text];
  if (fitted.Value != text.Value || fitted.Icon != text.Icon || fitted.Face != text.Face ||
      fitted.Size != size || fitted.Width != width || fitted.Height != height) {
    if (fits_.size() > kMaxFits) {
      fits_.clear();
      return FitText(text, size, width, height, minimum, iconShare);
    }
    ImFont* font = FontOf(text.Face);
    // Every line is measured with the icon's room, which only the first needs: a block of
    // text may break a word early, none runs over.
    const auto measure = [font, iconShare](std::string_view line, float at) {
      return font->CalcTextSizeA(at, FLT_MAX, 0, line.data(), line.data() + line.size()).x +
             iconShare * at;
    };
    // Titles and buttons are one line of words: they shrink before they break.
    const bool oneLine = text.Face == Text::FontFace::Bold;
    fitted = {text.Value,
              text.Icon,
              text.Face,
              size,
              width,
              height,
              TextFitter::FitInto(text.Value, size, width, height, minimum, oneLine, measure)};
  }
  return fitted.Result;
}

void CanvasPainter::PaintText(const Text& text, const Rect& rect, const Look& look,
                              ImDrawList& list, const CanvasViewport& viewport) {
  ImFont* font = FontOf(text.Face);
  if ((text.Value.empty() && text.Icon.empty()) || text.Color.a <= 0 || !font) return;
  const float elementScale = std::fabs(text.Object().GetTransform().LossyScale().y);
  float size = std::max(text.FontSize, 1.0f) * viewport.Scale() * elementScale * look.Scale;
  if (!std::isfinite(size) || size < 1) return;
  ImVec2 a, b;
  WindowCorners(rect, viewport, look, a, b);
  // The icon stands before the first line and shrinks with the words.
  const float iconShare = text.Icon.empty()
                              ? 0
                              : font->CalcTextSizeA(size, FLT_MAX, 0, text.Icon.c_str()).x / size +
                                    (text.Value.empty() ? 0 : kIconGap);
  const float readable = kReadableSize * viewport.Scale() * elementScale * look.Scale;
  const TextFitter::Fit& fit =
      FitText(text, size, std::max(b.x - a.x, 1.0f), std::max(b.y - a.y, 1.0f),
              std::max(size * kShrinkAtMost, readable), iconShare);
  const std::vector<std::string>& lines = fit.Lines;
  size = fit.Size;
  const float iconWidth = iconShare * size;
  const float lineHeight = size * TextFitter::kLineHeight;
  float y = (a.y + b.y) / 2 - lineHeight * lines.size() / 2 + (lineHeight - size) / 2;
  const ImU32 color = ToImColor(text.Color, look);
  // Bold words stand on a faint shadow so that they read over the world as well.
  const bool shadowed = text.Face == Text::FontFace::Bold;
  const ImU32 shadow = ToImColor({0, 0, 0, 0.35f * Finite01(text.Color.a)}, look);
  const float drop = std::max(1.0f, size * 0.04f);
  bool first = true;
  for (const std::string& line : lines) {
    const float lead = first ? iconWidth : 0;
    const float w = font->CalcTextSizeA(size, FLT_MAX, 0, line.c_str()).x + lead;
    float x = a.x;
    if (text.Align == Text::Alignment::Center) x = (a.x + b.x - w) / 2;
    if (text.Align == Text::Alignment::Right) x = b.x - w;
    x = std::round(x);
    const float yy = std::round(y);
    if (first && !text.Icon.empty()) {
      list.AddText(font, size, {x, yy}, color, text.Icon.c_str());
    }
    if (shadowed) list.AddText(font, size, {x + lead + drop, yy + drop}, shadow, line.c_str());
    list.AddText(font, size, {x + lead, yy}, color, line.c_str());
    y += lineHeight;
    first = false;
  }
}

void CanvasPainter::PaintLabel(const std::string& label, const Rect& rect, const Look& look,
                               ImDrawList& list, const CanvasViewport& viewport) {
  ImFont* font = FontOf(Text::FontFace::Bold);
  if (!font) return;
  ImVec2 a, b;
  WindowCorners(rect, viewport, look, a, b);
  const float size = std::clamp((b.y - a.y) * 0.3f, 8.0f, 48.0f * viewport.Scale());
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
  list.AddText(font, size, {(a.x + b.x - extent.x) / 2, (a.y + b.y - extent.y) / 2},
               ToImColor({0.16f, 0.16f, 0.16f, 1}, look), label.c_str());
}

}  // namespace sb
