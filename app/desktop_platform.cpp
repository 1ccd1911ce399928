/*
 * Ties one SDL window and its GL context to the services of a world. MakeInput and AddPresentation
 * hand ownership away and keep plain pointers, null until those calls, so the event and frame
 * methods test them first. A shown frame goes through PumpEvents, PrepareFrame, the world's own
 * frame and Present, in that order. A screenshot request waits as a path until Present, which
 * reads the pixels and leaves the file to the writer's thread.
 */
#include "app/desktop_platform.h"

#include <epoxy/gl.h>

#include "app/desktop_screenshot_writer.h"
#include "app/desktop_shortcuts.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/gl/framebuffer_reader.h"
#include "platform/gl/gl_renderer.h"
#include "platform/imgui/imgui_interface.h"
#include "platform/os/operating_system.h"
#include "platform/sdl/desktop_operating_system.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/settings/settings.h"

namespace sb {

std::unique_ptr<DesktopPlatform> DesktopPlatform::Open(const Options& options) {
  // std::make_unique cannot reach the private constructor, hence the plain new.
  return std::unique_ptr<DesktopPlatform>(
      new DesktopPlatform(SdlWindow::Open(options.Window), options.AudioDriver));
}

DesktopPlatform::DesktopPlatform(std::unique_ptr<SdlWindow> window, std::string audioDriver)
    : window_(std::move(window)), audioDriver_(std::move(audioDriver)) {}

// Defaulted here because the header only declares DesktopScreenshotWriter, and destroying its
// unique_ptr needs the full type.
DesktopPlatform::~DesktopPlatform() = default;

std::unique_ptr<OperatingSystem> DesktopPlatform::MakeOperatingSystem(const Settings& settings) {
  return DesktopOperatingSystem::FromSettings(settings);
}

std::unique_ptr<Input> DesktopPlatform::MakeInput() {
  auto input = std::make_unique<SdlInput>();
  input->OpenDevices();
  // Borrowed: the caller owns the device, and this pointer lets PumpEvents feed it.
  input_ = input.get();
  return input;
}

std::unique_ptr<Audio> DesktopPlatform::MakeAudio() const {
  return std::make_unique<SdlAudio>(audioDriver_);
}

void DesktopPlatform::AddPresentation(World& world) {
  renderer_ = &world.Services().Add<GlRenderer>(std::make_unique<GlRenderer>(
      ModelLibrary::DefaultDirectory(world.Services().Get<Settings>(), SB_SOURCE_DIR)));
  interface_ = &world.Services().Add<ImGuiInterface>(
      std::make_unique<ImGuiInterface>(window_->Native(), window_->GlContext()));
  // The interface's painting is built while the rasteriser finishes the world, and drawn
  // after the world's picture is stretched under it.
  interface_->SetBeforeDrawing([this] { renderer_->FinishFrame(); });
  // Both callbacks capture this and run during later frames, so the platform must still exist
  // whenever the interface draws.
  interface_->SetOverlayDetails([this] {
    return "draw calls " + std::to_string(renderer_ ? renderer_->LastFrame().Draws : 0);
  });
  // The shortcuts hold a reference to the input device, so they are added only if MakeInput ran
  // before.
  if (input_) world.Services().Add<DesktopShortcuts>(std::make_unique<DesktopShortcuts>(*input_));
}

CanvasViewport DesktopPlatform::PointerViewport() const {
  return CanvasViewport(window_->Width(), window_->Height());
}

bool DesktopPlatform::PumpEvents(World& world) {
  bool open = true;
  const CanvasViewport viewport = PointerViewport();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      open = false;
      if (auto* os = world.Services().Get<OperatingSystem>()) os->Quit();
      continue;
    }
    // A held F1 toggles once; its repeats fall through to the interface and the input like other
    // keys.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && e.key.repeat == 0) {
      if (interface_) interface_->ToggleOverlay();
      continue;
    }
    // Keys let go while another window has the focus send no release here, and would otherwise
    // stay held.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      if (input_) input_->ReleaseAll();
      continue;
    }
    // An event the interface claims is kept from the game's input.
    if (interface_ && interface_->HandleEvent(e)) continue;
    if (input_) input_->HandleEvent(e, viewport);
  }
  return open;
}

void DesktopPlatform::PrepareFrame() {
  if (renderer_) renderer_->SetViewportSize(window_->DrawableWidth(), window_->DrawableHeight());
}

void DesktopPlatform::PresentEmpty() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_->DrawableWidth(), window_->DrawableHeight());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window_->Swap();
}

void DesktopPlatform::Present() {
  if (renderer_) renderer_->FinishFrame();
  if (screenshot_) {
    // Read before the swap, after which the back buffer's contents are undefined.
    TakeScreenshot(*screenshot_);
    screenshot_.reset();
  }
  window_->Swap();
}

void DesktopPlatform::RequestScreenshot(std::filesystem::path path) {
  screenshot_ = std::move(path);
  // An already fulfilled future stands in until a frame is presented, so ScreenshotError answers
  // at once instead of blocking on a picture nobody has taken.
  std::promise<std::string> none;
  none.set_value("no frame was shown after the request");
  screenshotOutcome_ = none.get_future().share();
}

std::string DesktopPlatform::ScreenshotError() {
  return screenshotOutcome_.valid() ? screenshotOutcome_.get() : "no screenshot was asked for";
}

void DesktopPlatform::TakeScreenshot(const std::filesystem::path& path) {
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  if (!screenshotWriter_) screenshotWriter_ = std::make_unique<DesktopScreenshotWriter>();
  screenshotOutcome_ = screenshotWriter_->Write(path, w, h, FramebufferReader::Read(w, h));
  Log::Info("screenshot of " + std::to_string(w) + "x" + std::to_string(h) + " going to " +
            path.string());
}

}  // namespace sb
