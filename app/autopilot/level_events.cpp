/*
 * Turns the state of the running game into event lines by comparing each frame with what the frame
 * before left in the members. Observe first closes a level whose scene has gone, then hands over
 * to the play or tutorial watcher, and last compares the coins. Both watchers open a run with
 * Begin, print on changes while levelOpen_ holds, and close it with End. Begin clears the
 * per-level memory, so an event seen in one level cannot hide the same event in the next.
 */
#include "app/autopilot/level_events.h"

#include <cctype>
#include <cstdio>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/key_value_store.h"
#include "play/level_handler.h"
#include "play/parking_level_data.h"
#include "play/play_scene_ui.h"
#include "play/player.h"
#include "play/target_camera.h"
#include "state/game_manager.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_player.h"

namespace sb {
namespace {

bool Shown(const GameObject* o) {
  return o && o->ActiveInHierarchy();
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Every event line goes through here, which keeps count_ equal to the lines written. The stamp is
// real time, while a run's length is measured in game time.
void LevelEvents::Emit(World& world, const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%9.2f  ", world.GetTime().RealTime());
  out_ << stamp << line << '\n';
  ++count_;
}

void LevelEvents::Begin(World& world, std::string mode, int level, int time) {
  LevelRun run;
  run.Mode = std::move(mode);
  run.Level = level;
  run.TimeAllowed = time;
  run.StartedAt = world.GetTime().GameTime();
  // Stores a copy, so the local run can still be read below.
  runs_.push_back(run);
  levelOpen_ = true;
  atStop_ = false;
  stops_ = 0;
  boarding_ = dropping_ = {};
  checkpoints_.clear();
  parked_ = false;
  if (run.Mode == "tutorial") {
    Emit(world, "tutorial start");
  } else {
    Emit(world, "level start " + run.Mode + " " + std::to_string(level) + " (" +
                    std::to_string(time) + " s)");
  }
}

// Needs a run opened by Begin, since it writes to the last entry of runs_; the callers check
// levelOpen_ first. A time-up prints as a failure too, such as "failed passenger 2: time up", and
// only Result tells the two apart.
void LevelEvents::End(World& world, Outcome outcome, std::string reason, int timeLeft) {
  LevelRun& run = runs_.back();
  run.Result = outcome;
  run.Reason = std::move(reason);
  run.GameSeconds = world.GetTime().GameTime() - run.StartedAt;
  run.TimeLeft = timeLeft;
  levelOpen_ = false;
  const std::string what =
      run.Mode == "tutorial" ? std::string("tutorial") : run.Mode + " " + std::to_string(run.Level);
  if (outcome == Outcome::Completed) {
    Emit(world, "completed " + what);
  } else {
    Emit(world, "failed " + what + ": " + run.Reason);
  }
}

void LevelEvents::Observe(World& world) {
  if (world.SceneName() != scene_) {
    if (levelOpen_) End(world, Outcome::Failed, "left the level", 0);
    scene_ = world.SceneName();
    // Forgetting the interface makes the next play scene count as a new visit, even if its
    // interface lands at the same address.
    visit_ = nullptr;
    started_ = false;
    Emit(world, "scene " + scene_);
  }
  if (scene_ == "GamePlay") ObservePlay(world);
  if (scene_ == "Tutorial") ObserveTutorial(world);
  if (GameManager* gm = GameManager::Instance(world)) {
    // The first balance seen is only remembered, as there is nothing to compare it with. Later,
    // 100 becoming 150 prints "coins 150 (+50)"; a loss brings its own minus sign.
    if (coins_ && *coins_ != gm->Currency) {
      const int change = gm->Currency - *coins_;
      Emit(world, "coins " + std::to_string(gm->Currency) + " (" + (change > 0 ? "+" : "") +
                      std::to_string(change) + ")");
    }
    coins_ = gm->Currency;
  }
}

void LevelEvents::CountWalkers(World& world, Walkers& seen, int done, int toWalk,
                               const char* what) {
  // The stop's counts start again when the stop ends, which may be in the frame its last child
  // arrived: counts that fell mean the whole group made it (a group of one never shows 1).
  const bool ended = done < seen.Done || (toWalk == 0 && seen.ToWalk > 0);
  // With 2 of 3 seen and both counts now back at 0, the group has ended, so finished is 3 and the
  // third child still gets its line.
  const int finished = ended ? seen.ToWalk : done;
  while (seen.Done < finished) {
    Emit(world, std::string("child ") + what + " (" + std::to_string(++seen.Done) + " of " +
                    std::to_string(seen.ToWalk) + ")");
  }
  // Follows the counter down after a stop ends, so the next group is numbered from 1 again.
  if (done < seen.Done) seen.Done = done;
  seen.ToWalk = toWalk;
}

void LevelEvents::ObservePlay(World& world) {
  PlaySceneUI* ui = PlaySceneUI::Instance(world);
  Player* bus = Player::Instance(world);
  if (!ui || !bus) return;
  const bool ended = Shown(ui->LevelCompleteCanvas) || Shown(ui->LevelFailPanel) ||
                     Shown(ui->TimeUpPanel) || Shown(ui->ExtraSecondsPopup);
  // The next level (or a restart) builds the scene anew, perhaps at the same addresses: a
  // level that has ended and a play panel put away mean a new visit.
  const bool reopened = started_ && !levelOpen_ && !ended && !Shown(ui->PlayPanel);
  if (ui != visit_ || reopened) {
    // A restart builds the scene anew under the same name.
    if (levelOpen_) End(world, Outcome::Failed, "left the level", 0);
    visit_ = ui;
    started_ = false;
  }
  // The run opens only once the play panel is up with no end panel over it. SelectedLevel counts
  // from 0, the printed level from 1.
  if (!started_ && Shown(ui->PlayPanel) && !ended && ui->LevelHandler) {
    started_ = true;
    Begin(world, Lower(ui->LevelHandler->SelectedMode), ui->LevelHandler->SelectedLevel + 1,
          ui->LevelTime);
  }
  if (!levelOpen_) return;

  const bool stop = Shown(ui->OpenGateButton);
  // Only the frame in which the gate button appears counts as a new stop.
  if (stop && !atStop_) Emit(world, "stop " + std::to_string(++stops_) + " reached");
  atStop_ = stop;
  CountWalkers(world, boarding_, bus->NumberOfKidsPickedPerStop, bus->NumberOfKidsToPickPerStop,
               "boarded");
  CountWalkers(world, dropping_, bus->NumberOfKidsDropedPerStop, bus->NumberOfKidsToDropPerStop,
               "dropped");
  if (const ParkingLevelData* level =
          ui->LevelHandler ? ui->LevelHandler->ParkingLevelData : nullptr) {
    // Resizing keeps the states already recorded and adds new checkpoints as not yet shown.
    checkpoints_.resize(level->CheckPoints.size(), 0);
    for (std::size_t i = 0; i < checkpoints_.size(); ++i) {
      const bool shown = Shown(level->CheckPoints[i]);
      if (checkpoints_[i] == 0 && shown) checkpoints_[i] = 1;
      if (checkpoints_[i] == 1 && !shown) {
        checkpoints_[i] = 2;
        Emit(world,
             "checkpoint " + std::to_string(i + 1) + " of " + std::to_string(checkpoints_.size()));
      }
    }
    const auto* body = bus->Object().GetComponent<Rigidbody>();
    const bool parked =
        bus->IsFL && bus->IsFR && bus->IsBL && bus->IsBR && body && body->IsKinematic;
    if (parked && !parked_) Emit(world, "parked");
    // Stays set for the rest of the level, so a bus that moves off and parks again prints no
    // second line.
    parked_ = parked_ || parked;
  }

  const int left = std::max(0, ui->LevelTime);
  // The completed canvas is tested first and wins if several panels show at once. End clears
  // levelOpen_, so a panel that stays up is reported once.
  if (Shown(ui->LevelCompleteCanvas)) {
    End(world, Outcome::Completed, "", left);
  } else if (Shown(ui->TimeUpPanel) || Shown(ui->ExtraSecondsPopup)) {
    End(world, Outcome::TimeUp, "time up", 0);
  } else if (Shown(ui->LevelFailPanel)) {
    End(world, Outcome::Failed, "the bus hit someone or went into the water", left);
  }
}

void LevelEvents::ObserveTutorial(World& world) {
  // started_ is cleared only by a scene change here, so each visit to the tutorial opens one run.
  if (!started_) {
    started_ = true;
    Begin(world, "tutorial", 0, 0);
  }
  if (!levelOpen_) return;
  // Read through the tutorial bus and its flow: searching the scene by name for these every
  // frame was a quarter of a short run's time.
  const TutorialPlayer* bus = TutorialPlayer::Instance(world);
  const Tutorial* flow = bus ? bus->Tutorial : nullptr;
  const bool stop = bus && Shown(bus->OpenGateButton);
  if (stop && !atStop_) Emit(world, "stop " + std::to_string(++stops_) + " reached");
  atStop_ = stop;
  for (int i = 0; i < 3; ++i) {
    if (checkpoints_.size() < 3) checkpoints_.resize(3, 0);
    const auto at = static_cast<std::size_t>(i);
    // A missing flow or a shorter list reads as not shown.
    const bool shown = flow && at < flow->CheckPoints.size() && Shown(flow->CheckPoints[at]);
    int& seen = checkpoints_[at];
    if (seen == 0 && shown) seen = 1;
    if (seen == 1 && !shown) {
      seen = 2;
      Emit(world, "checkpoint " + std::to_string(i + 1) + " of 3");
    }
  }
  const bool parked = bus && bus->LevelCompleteCamera && Shown(&bus->LevelCompleteCamera->Object());
  if (parked && !parked_) Emit(world, "parked");
  parked_ = parked_ || parked;
  const auto* store = world.Services().Get<KeyValueStore>();
  // Both conditions are needed: a 1 already in the store when the tutorial starts does not
  // complete the run before the bus has parked.
  if (store && store->GetInt("Tutorial", 0) == 1 && parked_) {
    End(world, Outcome::Completed, "", 0);
  }
}

}  // namespace sb
