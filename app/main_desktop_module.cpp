// The window, its devices and the windowed game as a module of their own: the program loads it
// only when a window is asked for, so a headless run never loads the display, GL and sound
// libraries.
#include "app/desktop_game.h"

extern "C" int SbRunDesktopGame(sb::GameComposition::Options& game,
                                const sb::CommandLine& options) {
  return sb::DesktopGame::Run(game, options);
}

extern "C" bool SbCanOpenWindow() {
  return sb::DesktopGame::CanOpenWindow();
}

// The entry points have the types the program calls them with.
static_assert(std::is_same_v<decltype(SbRunDesktopGame), sb::DesktopGame::RunFunction>);
static_assert(std::is_same_v<decltype(SbCanOpenWindow), sb::DesktopGame::CanOpenFunction>);
