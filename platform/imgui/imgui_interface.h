#pragma once

#include <SDL.h>
#include <imgui.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/service.h"
#include "platform/imgui/canvas_painter.h"
#include "platform/imgui/imgui_gl_drawer.h"
#include "platform/ui/canvas_viewport.h"

namespace sb {

// Draws the interface over the rendered world at the end of each frame, and the developer
// overlay (frame time, scene, objects) when it is shown. Owns the ImGui context; needs the
// window's GL context current from construction to destruction.
class ImGuiInterface : public Service {
 public:
  static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFontFile =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kMonoFontFile =
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
  static constexpr const char* kIconFontFile =
      "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
  static constexpr float kFontBakeSize = 48;
  // Titles are the largest texts; their face is baked larger so that they stay sharp.
  static constexpr float kBoldBakeSize = 64;

  ImGuiInterface(SDL_Window* window, void* glContext);
  ImGuiInterface(const ImGuiInterface&) = delete;
  ImGuiInterface& operator=(const ImGuiInterface&) = delete;
  ~ImGuiInterface() override;

  // Returns true when the overlay takes the event (a press on its window).
  bool HandleEvent(const SDL_Event& event);
  void ToggleOverlay() { overlay_ = !overlay_; }
  bool OverlayShown() const { return overlay_; }
  // More lines for the overlay (the renderer's figures).
  void SetOverlayDetails(std::function<std::string()> details) { details_ = std::move(details); }
  // Called each frame once the painting is built, just before it is drawn over the window (the
  // renderer finishing the world's picture under it).
  void SetBeforeDrawing(std::function<void()> before) { beforeDrawing_ = std::move(before); }

  void OnRender(World& world) override;
  CanvasPainter& Painter() { return *painter_; }

 private:
  void DrawOverlay(const World& world);
  // One face from `file` at `size` pixels with the icon symbols merged in; nullptr when the
  // file is missing.
  ImFont* AddFace(const char* file, float size);

  SDL_Window* window_;
  std::unique_ptr<CanvasPainter> painter_;
  std::unique_ptr<ImGuiGlDrawer> drawer_;
  std::function<std::string()> details_;
  std::function<void()> beforeDrawing_;
  ImVector<ImWchar> iconRanges_;  // kept for the atlas, which reads it when it is built
  bool overlay_ = false;
};

}  // namespace sb
