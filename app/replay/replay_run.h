#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game_composition.h"
#include "app/replay/replay.h"

namespace sb {

class World;

// `schoolbus --replay FILE [--headless]`: plays a recorded run in a game built from the
// replay's own seed, settings and saved store (in a scratch data directory, so the player's
// progress is never touched), printing the same event lines the run printed and how it ended.
// Exit status 0 when the run ended as recorded, 1 when it did not, 2 when the replay is
// refused (unreadable, malformed, or recorded with other content). The windowed replay (in
// the desktop module) uses the same steps with its own frames.
class ReplayRun {
 public:
  static constexpr int kRefused = 2;

  static int RunHeadless(const std::filesystem::path& file);

  // Reads the replay and makes its scratch directory; throws Replay::Error.
  explicit ReplayRun(const std::filesystem::path& file);
  ~ReplayRun();
  ReplayRun(const ReplayRun&) = delete;
  ReplayRun& operator=(const ReplayRun&) = delete;

  // The game to build: the replay's seed, settings and store, offline.
  GameComposition::Options GameOptions() const;
  // Why the built game cannot play this replay (other content), or nullopt.
  std::optional<std::string> Refusal(World& world) const;
  // Plays every frame through `runFrame` (until `stop` says so); prints the events and the
  // end; returns the exit status.
  int Play(World& world, const std::function<void(double seconds)>& runFrame,
           const std::function<bool()>& stop);

 private:
  void RemoveScratch();

  std::filesystem::path file_;
  Replay replay_;
  std::filesystem::path scratch_;
};

}  // namespace sb
