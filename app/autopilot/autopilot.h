#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/autopilot/bus_driver.h"
#include "app/autopilot/level_events.h"

namespace sb {

class CommandLine;
class FrameDriver;
class GameObject;
class World;

// Plays the game as a player does, through the buttons of the interface and the bus's
// controls only: passes consent and the menus, plays the tutorial while it is not done, then
// each chosen level, and prints what happens (LevelEvents), a progress line now and then and
// a closing summary. It reads the screen (objects, texts, the level's content) but never
// changes the game's state itself.
class Autopilot {
 public:
  struct Level {
    std::string Mode;  // "passenger", "parking", "multistorey"
    int Number = 1;    // 1-based
  };
  // Every level of the catalogue, in menu order.
  static std::vector<Level> AllLevels();
  // The levels the command line chose (--level …, --all; passenger 1 when none).
  static std::vector<Level> LevelsOf(const CommandLine& options);

  // A level that cannot be finished with this share of its time left is too tight.
  static constexpr double kTightShare = 0.25;

  Autopilot(World& world, std::ostream& out, std::vector<Level> levels);

  // The whole run on `driver`; returns the exit status: 0 when every chosen level was
  // completed.
  int Play(FrameDriver& driver);
  // The same in steps, for a loop that owns its frames (the window): before and after each.
  void BeforeFrame();
  void AfterFrame();
  bool Done() const { return done_; }
  // Prints the closing summary; returns the exit status.
  int Finish();

 private:
  struct Result {
    Level Played;
    bool Completed = false;
    std::string Reason;
    double GameSeconds = 0;
    int TimeAllowed = 0;
    int TimeLeft = 0;
    double WallSeconds = 0;
  };
  using Clock = std::chrono::steady_clock;

  const Level* Goal() const;
  bool Press(const std::string& operation, std::optional<std::string> argument = std::nullopt);
  bool Shown(const std::string& name) const;
  void Consent();
  void Menu();
  void Tutorial();
  void Play();
  void DriveLevel();
  void RecordEnd(const LevelEvents::LevelRun& run);
  void GiveUp(const std::string& reason);
  void Progress();
  void PrintShares(double wall) const;

  World& world_;
  std::ostream& out_;
  std::vector<Level> levels_;
  LevelEvents events_;
  BusDriver driver_;
  std::size_t goal_ = 0;
  bool tutorialPending_ = false;
  // How the tutorial went in this run: not played, completed or failed (the summary's word).
  const char* tutorialOutcome_ = "skipped";
  bool done_ = false;
  std::vector<Result> results_;
  std::size_t runsSeen_ = 0;
  std::size_t runsStarted_ = 0;
  std::string scene_;
  double sceneSince_ = 0;
  double nextPress_ = 0;
  double nextScan_ = 0;
  bool scanning_ = true;  // this frame looks for buttons
  bool adOpen_ = false;   // a full-screen ad was open at the last look
  GameObject* adOverlay_ = nullptr;
  double lastProgress_ = 0;
  double goalSince_ = 0;  // real game-clock seconds when the current goal was taken up
  Clock::time_point wallStart_ = Clock::now();
  Clock::time_point levelWallStart_ = Clock::now();
  double gameStart_ = 0;
  // The run's wall time spent in the autopilot's own looks and presses, and the physics'
  // counter when the run began (the summary's shares of the run).
  double ownSeconds_ = 0;
  double physicsStart_ = 0;
  // The tutorial's lessons.
  double lessonTimer_ = 0;
  bool courseStarted_ = false;
};

}  // namespace sb
