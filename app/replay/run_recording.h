#pragma once

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "app/autopilot/level_events.h"

namespace sb {

class GameComposition;
class ReplayRecorder;
class World;

// Records a whole run for replaying: registers a ReplayRecorder with the game, and saves the
// recording to the --record file at the end and, when asked (the windowed game), after each
// level to `<levels folder>/<mode>-<n>.json`, so the last run of each level is kept.
class RunRecording {
 public:
  // The saved store the run starts from; read it before the game opens the store.
  static std::string ReadStore(const std::filesystem::path& dataDirectory);

  RunRecording(GameComposition& game, std::string store, std::optional<std::filesystem::path> file,
               std::optional<std::filesystem::path> levelsFolder);
  RunRecording(const RunRecording&) = delete;
  RunRecording& operator=(const RunRecording&) = delete;

  // Call after each frame.
  void AfterFrame();
  // Saves the --record file (errors are logged; the game's result stands).
  void Finish();

 private:
  World& world_;
  ReplayRecorder* recorder_ = nullptr;
  std::optional<std::filesystem::path> file_;
  std::optional<std::filesystem::path> levelsFolder_;
  std::ostringstream ignored_;
  LevelEvents events_{ignored_};
  std::size_t saved_ = 0;
};

}  // namespace sb
