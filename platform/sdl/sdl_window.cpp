/*
 * Opens an SDL window with an OpenGL context and gives back everything it took on destruction.
 * Open starts video through the same check that CanOpen probes with, then sets the context
 * attributes, creates window and context, and sets the swap interval, in that order. A failed step
 * throws, and the half-built object's destructor undoes the steps already done.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

namespace sb {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Starts video on a driver a player can see. Without a display SDL falls back to drivers that
// draw nowhere; those count only when asked for by name (SDL_VIDEODRIVER).
bool StartVideo(std::string& reason) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = std::string("cannot start the video subsystem: ") + SDL_GetError();
    return false;
  }
  // SDL may return null here, from which a std::string cannot be built.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    reason = "no display to open a window on";
    return false;
  }
  return true;
}

}  // namespace

bool SdlWindow::CanOpen() {
  std::string reason;
  if (!StartVideo(reason)) return false;
  // SDL counts starts per subsystem, so this undoes only the start above; video held by an open
  // window keeps running.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options) {
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  // Sensors and controllers are optional; only video is a must.
  if (std::string reason; !StartVideo(reason)) throw Error(reason);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  // Set before the window or context can fail, so the destructor also quits the subsystems when
  // Open throws.
  w->subsystems_ = true;
  // SDL applies these while creating the window and context, so they must come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  w->window_ = SDL_CreateWindow(
      options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.Width,
      options.Height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) throw Error(std::string("cannot open a window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    throw Error(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Acts on the current context, so it follows MakeCurrent; a refused interval is ignored.
  SDL_GL_SetSwapInterval(options.VSync ? 1 : 0);
  return w;
}

SdlWindow::~SdlWindow() {
  // The context goes before its window, and both before video shuts down.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (subsystems_) SDL_QuitSubSystem(kSubsystems);
}

int SdlWindow::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int SdlWindow::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

int SdlWindow::Width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int SdlWindow::Height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void SdlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace sb
