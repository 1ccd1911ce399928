#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop_services.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/canvas_viewport.h"

namespace sb {

class Audio;
class DesktopScreenshotWriter;
class GlRenderer;
class ImGuiInterface;
class Input;
class SdlInput;
class World;

// The desktop's devices for one game: the window and its GL context, and the services that
// draw into it and read from it. The game composition asks it for the desktop services; the
// desktop runner pumps its events and presents its frames. Outlives the world it serves.
class DesktopPlatform : public DesktopServices {
 public:
  struct Options {
    SdlWindow::Options Window;
    std::string AudioDriver;  // empty: the system's
  };

  // Throws SdlWindow::Error when no window can be opened.
  static std::unique_ptr<DesktopPlatform> Open(const Options& options);
  ~DesktopPlatform() override;

  std::unique_ptr<OperatingSystem> MakeOperatingSystem(const Settings& settings) override;
  std::unique_ptr<Input> MakeInput() override;
  std::unique_ptr<Audio> MakeAudio() const override;
  // The renderer, the interface painter and the keyboard shortcuts, which draw and act last.
  void AddPresentation(World& world) override;

  // Takes the window's events: a close asks the game to quit, F1 shows the developer overlay,
  // the rest goes to the input. Returns false once the window was closed.
  bool PumpEvents(World& world);
  // Called before the world's frame: the renderer draws at the window's current size.
  void PrepareFrame();
  // Shows the drawn frame; a pending screenshot is taken from it first.
  void Present();
  // Clears the window and shows it: the cheapest frame there is, the floor of a benchmark.
  void PresentEmpty();
  // The next presented frame is saved as a PNG at `path`. The frame only reads its pixels;
  // compressing and writing happen on the screenshot writer's thread.
  void RequestScreenshot(std::filesystem::path path);
  // The last screenshot's outcome: empty once it was written, else why not. Waits for the
  // writing to finish.
  std::string ScreenshotError();

  SdlWindow& Window() { return *window_; }
  SdlInput* InputDevice() const { return input_; }
  GlRenderer* Renderer() const { return renderer_; }
  ImGuiInterface* Interface() const { return interface_; }
  // Window coordinates (mouse and touch units) onto the canvas.
  CanvasViewport PointerViewport() const;

 private:
  DesktopPlatform(std::unique_ptr<SdlWindow> window, std::string audioDriver);
  void TakeScreenshot(const std::filesystem::path& path);

  std::unique_ptr<SdlWindow> window_;
  std::string audioDriver_;
  SdlInput* input_ = nullptr;
  GlRenderer* renderer_ = nullptr;
  ImGuiInterface* interface_ = nullptr;
  std::optional<std::filesystem::path> screenshot_;
  std::shared_future<std::string> screenshotOutcome_;
  // Made at the first screenshot; drains its queue when the platform goes.
  std::unique_ptr<DesktopScreenshotWriter> screenshotWriter_;
};

}  // namespace sb
