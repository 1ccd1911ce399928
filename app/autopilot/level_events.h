#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sb {

class World;

// Watches a running game the way a player watches the screen and tells what happened, one
// line per event: scene changes, a level's start, stops reached, children boarding and
// getting off, checkpoints, parking, the coins, and how the level ended. The autopilot and
// replays print the same lines, so a replayed run can be compared with its recording.
// It only reads the game.
class LevelEvents {
 public:
  enum class Outcome { Completed, Failed, TimeUp };

  // One level played from its start to its end.
  struct LevelRun {
    std::string Mode;  // "passenger", "parking", "multistorey", "tutorial"
    int Level = 0;
    int TimeAllowed = 0;   // seconds
    double StartedAt = 0;  // game time at the start
    std::optional<Outcome> Result;
    std::string Reason;      // of a failure
    double GameSeconds = 0;  // from the start to the end, in game time
    int TimeLeft = 0;        // seconds on the level's clock at the end
  };

  explicit LevelEvents(std::ostream& out) : out_(out) {}

  // Call after every frame.
  void Observe(World& world);
  // The level being played or last played; null before the first one.
  const LevelRun* Current() const { return runs_.empty() ? nullptr : &runs_.back(); }
  const std::vector<LevelRun>& Runs() const { return runs_; }
  // The event lines written so far.
  std::size_t Count() const { return count_; }

 private:
  // Children of the current stop who have walked on (or off) the bus, of how many.
  struct Walkers {
    int Done = 0;
    int ToWalk = 0;
  };

  void Emit(World& world, const std::string& line);
  void ObservePlay(World& world);
  void ObserveTutorial(World& world);
  // One line per child of the stop who has finished walking: `done` of `toWalk` as the bus
  // counts them now.
  void CountWalkers(World& world, Walkers& seen, int done, int toWalk, const char* what);
  void Begin(World& world, std::string mode, int level, int time);
  void End(World& world, Outcome outcome, std::string reason, int timeLeft);

  std::ostream& out_;
  std::size_t count_ = 0;
  std::string scene_;
  std::vector<LevelRun> runs_;
  bool levelOpen_ = false;
  const void* visit_ = nullptr;  // the play scene's interface of this visit
  bool started_ = false;         // a level has started in this visit
  // What was last seen of the level being played.
  bool atStop_ = false;
  int stops_ = 0;
  Walkers boarding_;
  Walkers dropping_;
  std::vector<int> checkpoints_;  // per checkpoint: 0 not yet shown, 1 shown, 2 passed
  bool parked_ = false;
  std::optional<int> coins_;
};

}  // namespace sb
