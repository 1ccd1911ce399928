#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/world.h"
#include "platform/sdl/sdl_window.h"

namespace sb {

class DataDirectoryLock;
class DesktopPlatform;

// Builds a World with every service the game needs, in one place. Adding a service is one line
// in AddServices (see docs/automation.md). The same composition serves the headless runner, the
// demo, the tests and, later, the desktop build.
class GameComposition {
 public:
  struct Options {
    nlohmann::json Settings = nlohmann::json::object();  // the loaded, overridden settings
    std::filesystem::path DataDirectory;                 // where the store and game files live
    std::uint64_t Seed = 1;
    // Unit tests and the fuzzer keep everything in memory.
    bool InMemoryStore = false;
    // Opens a window and serves the game from the desktop's devices (throws when no window
    // can be opened); otherwise nothing touches a display, GL or a sound device.
    bool Desktop = false;
    std::string AudioDriver;    // desktop only; empty takes the system's
    SdlWindow::Options Window;  // desktop only
    // Desktop only: the input is a script's (a virtual device), not the window's.
    bool ScriptedInput = false;
  };

  explicit GameComposition(Options options);
  GameComposition(const GameComposition&) = delete;
  GameComposition& operator=(const GameComposition&) = delete;
  ~GameComposition();

  World& GetWorld() { return *world_; }
  const Options& GetOptions() const { return options_; }
  // The window and its devices, or nullptr for a headless game.
  DesktopPlatform* Desktop() const { return desktop_.get(); }

  // Loads the first scene of the build list (the consent scene).
  void StartFirstScene();
  // Makes the store durable and destroys the world normally; safe to call twice.
  void Shutdown();

 private:
  void AddServices();
  // False when another game holds the data directory: this one then writes nothing into it.
  bool OwnsDataDirectory() const;

  Options options_;
  // Held for the game's life; outlives the world, whose store writes under it.
  std::unique_ptr<DataDirectoryLock> lock_;
  // Declared before the world so that it outlives it: the world's renderers need its context.
  std::unique_ptr<DesktopPlatform> desktop_;
  std::unique_ptr<World> world_;
};

}  // namespace sb
