#pragma once

#include <memory>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace sb {

// The game's window with an OpenGL 3.3 core context made current on the calling thread.
// Holds SDL's video and game-controller subsystems for as long as it lives.
class SdlWindow {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  struct Options {
    std::string Title = "School Bus";
    int Width = 1280;
    int Height = 720;
    bool VSync = true;
  };

  // Throws Error with SDL's reason when there is no display or no suitable GL.
  static std::unique_ptr<SdlWindow> Open(const Options& options);
  // Whether a window could be opened here (the video subsystem starts); leaves SDL as it was.
  static bool CanOpen();

  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  SDL_Window* Native() const { return window_; }
  void* GlContext() const { return context_; }
  // The drawable size in pixels (larger than the window size on high-density screens).
  int DrawableWidth() const;
  int DrawableHeight() const;
  // The window's size in the units of mouse and touch events.
  int Width() const;
  int Height() const;
  void Swap();

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool subsystems_ = false;
};

}  // namespace sb
