#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/world.h"

namespace sb {

class DataDirectoryLock;
class DesktopServices;
class HttpClient;
class Settings;

// Builds a World with every service the game needs, in one place. Adding a service is one line
// in AddServices (see docs/automation.md). The same composition serves the headless runner, the
// demo, the tests and the windowed game.
class GameComposition {
 public:
  struct Options {
    nlohmann::json Settings = nlohmann::json::object();  // the loaded, overridden settings
    std::filesystem::path DataDirectory;                 // where the store and game files live
    std::uint64_t Seed = 1;
    // Unit tests and the fuzzer keep everything in memory.
    bool InMemoryStore = false;
    // No network: every download fails at once, so runs that must repeat exactly (the
    // autopilot, replays) never wait on the outside world.
    bool Offline = false;
    // The window's devices, which serve the game and outlive it; nullptr: nothing touches a
    // display, GL or a sound device.
    DesktopServices* Desktop = nullptr;
    // Makes the HTTP client of a run with a data directory; empty: the HTTPS client from its
    // module, loaded at the first request.
    std::function<std::unique_ptr<HttpClient>(const sb::Settings& settings)> OpenHttp;
    bool ScriptedInput = false;
  };

  explicit GameComposition(Options options);
  GameComposition(const GameComposition&) = delete;
  GameComposition& operator=(const GameComposition&) = delete;
  ~GameComposition();

  World& GetWorld() { return *world_; }
  const Options& GetOptions() const { return options_; }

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
  std::unique_ptr<World> world_;
};

}  // namespace sb
