/*
 * Plays a list of levels through the game's own interface and reports how they went. In each turn
 * of the main loop BeforeFrame looks at the scene and presses a button or steers the bus, the
 * frame driver runs one frame, and AfterFrame reads from the level events what began or ended.
 * goal_ indexes the level wanted now and moves on when its run ends or it proves locked; past the
 * end of the list done_ stops the loop and Finish prints the summary. The scene handlers mostly
 * act on what is shown at the moment instead of remembering where they are.
 */
#include "app/autopilot/autopilot.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/automation/button_finder.h"
#include "app/command_line.h"
#include "app/frame_driver.h"
#include "platform/ads/ad_overlay.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/level_handler.h"
#include "play/parking_level_data.h"
#include "play/passenger_level_data.h"
#include "play/play_scene_ui.h"
#include "scenes/level_data_file.h"

namespace sb {
namespace {

// One pause for all buttons together: a press at 10.0 blocks any other until 10.4.
constexpr double kSecondsBetweenPresses = 0.4;
constexpr double kScanSeconds = 0.1;
// After a scene change no scene handler runs for this long; ads are still dealt with.
constexpr double kSceneSettleSeconds = 0.5;
// Nothing moves on for this long (game clock) in one goal: the run is stuck.
constexpr double kStuckSeconds = 900;
constexpr double kProgressSeconds = 30;

// The order matters: the index picks the entry in kLevelsPerMode and is also the argument of the
// mode selection button.
const char* const kModes[] = {"passenger", "parking", "multistorey"};
constexpr std::size_t kLevelsPerMode[] = {LevelDataFile::kPassengerLevels,
                                          LevelDataFile::kParkingLevels,
                                          LevelDataFile::kMultistoreyLevels};

// An unknown mode gives -1, which is not a valid index into the tables above.
int ModeIndex(const std::string& mode) {
  for (int i = 0; i < 3; ++i) {
    if (mode == kModes[i]) return i;
  }
  return -1;
}

// toupper is undefined for negative values, hence the cast to unsigned char first. "passenger"
// becomes "Passenger", as the names of the level operations need it.
std::string Capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Null counts as inactive, so the result of a failed lookup can be passed straight in.
bool Active(const GameObject* o) {
  return o && o->ActiveInHierarchy();
}

// A volume whose collider was switched off has been dealt with (a stop that was held).
bool Live(const GameObject* o) {
  if (!Active(o)) return false;
  const auto* c = o->GetComponent<Collider>();
  // An object without a collider has nothing to switch off and stays live as long as it is active.
  return !c || c->IsEnabled();
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

}  // namespace

std::vector<Autopilot::Level> Autopilot::AllLevels() {
  std::vector<Level> all;
  for (int m = 0; m < 3; ++m) {
    // Levels are numbered from 1, so the last number equals the count.
    for (std::size_t n = 1; n <= kLevelsPerMode[m]; ++n) {
      all.push_back({kModes[m], static_cast<int>(n)});
    }
  }
  return all;
}

std::vector<Autopilot::Level> Autopilot::LevelsOf(const CommandLine& options) {
  // Takes precedence over levels named one by one; with neither, the run is passenger 1 alone.
  if (options.AllLevels) return AllLevels();
  std::vector<Level> levels;
  for (const auto& l : options.Levels) levels.push_back({l.Mode, l.Number});
  if (levels.empty()) levels.push_back({"passenger", 1});
  return levels;
}

Autopilot::Autopilot(World& world, std::ostream& out, std::vector<Level> levels)
    : world_(world), out_(out), levels_(std::move(levels)), events_(out) {
  const auto* store = world_.Services().Get<KeyValueStore>();
  // Only a stored 1 counts as a finished tutorial. Without a store it is taken as still to play,
  // and Menu then heads for it before any goal.
  tutorialPending_ = !store || store->GetInt("Tutorial", 0) != 1;
  gameStart_ = world_.GetTime().GameTime();
}

// Null once the list is used up. The pointer leads into levels_, so that vector must not change
// while it is in use.
const Autopilot::Level* Autopilot::Goal() const {
  return goal_ < levels_.size() ? &levels_[goal_] : nullptr;
}

// Runs the whole session and returns the exit code from Finish. The overload without arguments is
// a different thing: it handles one frame of the GamePlay scene.
int Autopilot::Play(FrameDriver& driver) {
  if (const auto* physics = world_.Services().Get<Physics>())
    physicsStart_ = physics->StepWallSeconds();
  while (!done_ && !driver.Finished()) {
    const Clock::time_point before = Clock::now();
    BeforeFrame();
    const Clock::time_point frame = Clock::now();
    driver.RunFrame();
    const Clock::time_point after = Clock::now();
    AfterFrame();
    // Adds the time on both sides of RunFrame but not the frame itself: 2 ms before, 10 ms of
    // frame and 1 ms after add 3 ms.
    ownSeconds_ += std::chrono::duration<double>(frame - before + (Clock::now() - after)).count();
  }
  // When the game quits by itself the current goal is still open and has to be recorded as failed.
  if (!done_ && driver.Finished()) GiveUp("the game quit");
  return Finish();
}

// Returns true only after a click. False may mean that this frame is no scan, that the last press
// was too recent or that nothing matches, so it does not prove the button is absent. A failed
// search starts no pause, which lets callers try several operations in a row; after a hit the
// remaining tries of that frame fail on nextPress_.
bool Autopilot::Press(const std::string& operation, std::optional<std::string> argument) {
  const double now = world_.GetTime().RealTime();
  if (!scanning_ || now < nextPress_) return false;
  Button* button = ButtonFinder::TopmostPressable(world_, operation, argument);
  if (!button) return false;
  // The pause is set and the path logged before the click, since the click may replace the scene
  // and the button with it.
  nextPress_ = now + kSecondsBetweenPresses;
  Log::Info("autopilot: press " + button->Object().Path() + " (" + operation +
            (argument ? " " + *argument : "") + ")");
  button->Click();
  return true;
}

bool Autopilot::Shown(const std::string& name) const {
  return Active(world_.FindObject(name));
}

void Autopilot::BeforeFrame() {
  if (done_) return;
  const double now = world_.GetTime().RealTime();
  // What was remembered about the previous scene is dropped, above all the overlay pointer, which
  // may not outlive it.
  if (world_.SceneName() != scene_) {
    scene_ = world_.SceneName();
    courseStarted_ = false;
    sceneSince_ = now;
    adOverlay_ = nullptr;
    driver_.Reset();
  }
  // goalSince_ restarts when the goal moves on or the tutorial ends, so the limit applies to one
  // goal and not to the whole run.
  if (now - goalSince_ > kStuckSeconds) {
    GiveUp("stuck in scene " + scene_);
    return;
  }
  // Looking over the interface for buttons costs more than a frame of the game: a player's
  // glance ten times a second is plenty.
  scanning_ = now >= nextScan_;
  // Counted from this scan and not from a fixed grid: after a scan at 5.03 the next comes with the
  // first frame at or after 5.13.
  if (scanning_) nextScan_ = now + kScanSeconds;
  // A full-screen ad: closed as soon as it lets a player close it; a rewarded video is
  // watched to its end (only the mode unlock asks for one).
  // The overlay is looked up once a scene: a walk over every object costs as much as a frame.
  if (!adOverlay_ && scanning_) adOverlay_ = world_.FindObject(AdOverlay::kName, true);
  // Groups as (scanning_ || adOpen_): an open ad is checked in every frame, so its closing is
  // noticed at once, and otherwise the check waits for a scan.
  if (GameObject* o = scanning_ || adOpen_ ? adOverlay_ : nullptr) {
    adOpen_ = false;
    if (const auto* overlay = o->GetComponent<AdOverlay>(); overlay && overlay->IsOpen()) {
      adOpen_ = true;
      // The bus is released while the ad is up, and the return below keeps the scene handlers from
      // acting underneath it.
      driver_.LetGo(world_);
      if (overlay->CurrentKind() != AdOverlay::Kind::Rewarded) Press("CloseAd");
      return;
    }
  }
  if (now - sceneSince_ < kSceneSettleSeconds) return;
  // scene_ is refreshed only at the top of BeforeFrame, so at most one of these runs in a frame,
  // even if a press loads another scene.
  if (scene_ == "Consent") Consent();
  if (scene_ == "MainMenu") Menu();
  if (scene_ == "Tutorial") Tutorial();
  if (scene_ == "GamePlay") Play();
}

void Autopilot::AfterFrame() {
  events_.Observe(world_);
  const auto& runs = events_.Runs();
  if (runs.size() > runsStarted_) {
    runsStarted_ = runs.size();
    levelWallStart_ = Clock::now();
  }
  // A run is recorded once it has a result or once a later run has begun, which means it was left
  // without one. With two runs and no results, the first is recorded as not completed; the second
  // ends the loop and is looked at again after the next frame.
  for (; runsSeen_ < runs.size(); ++runsSeen_) {
    if (runsSeen_ + 1 < runs.size() || runs[runsSeen_].Result)
      RecordEnd(runs[runsSeen_]);
    else
      break;
  }
  const double now = world_.GetTime().RealTime();
  if (now - lastProgress_ >= kProgressSeconds) {
    lastProgress_ = now;
    Progress();
  }
}

void Autopilot::RecordEnd(const LevelEvents::LevelRun& run) {
  // The tutorial is not one of levels_, so it goes into tutorialOutcome_ and not into results_.
  // Pending is cleared after a failure too, and Menu goes on to the levels.
  if (run.Mode == "tutorial") {
    tutorialPending_ = false;
    tutorialOutcome_ = run.Result == LevelEvents::Outcome::Completed ? "completed" : "failed";
    goalSince_ = world_.GetTime().RealTime();
    return;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - levelWallStart_).count();
  Result r;
  r.Played = {run.Mode, run.Level};
  r.Completed = run.Result == LevelEvents::Outcome::Completed;
  r.Reason = run.Reason;
  r.GameSeconds = run.GameSeconds;
  r.TimeAllowed = run.TimeAllowed;
  r.TimeLeft = run.TimeLeft;
  r.WallSeconds = wall;
  // Without a positive time limit there is no share to compare. The message is only a note: the
  // level still counts as completed.
  if (r.Completed && run.TimeAllowed > 0 && run.TimeLeft < kTightShare * run.TimeAllowed) {
    out_ << "too tight: " << run.Mode << " " << run.Level << " finished with " << run.TimeLeft
         << " s of " << run.TimeAllowed << " s left (under " << static_cast<int>(kTightShare * 100)
         << " %)\n";
  }
  results_.push_back(r);
  const Level* goal = Goal();
  // Only a run of the wanted level moves the goal on; a run of another level is listed but leaves
  // the goal open. A failed run moves it on as well, so a level is not tried again.
  if (goal && goal->Mode == run.Mode && goal->Number == run.Level) {
    ++goal_;
    goalSince_ = world_.GetTime().RealTime();
  }
  if (!Goal()) done_ = true;
}

// Ends the session with the current goal as failed. The goals after it get no result line, but
// Finish still counts them in the total.
void Autopilot::GiveUp(const std::string& reason) {
  driver_.LetGo(world_);
  if (const LevelEvents::LevelRun* run = events_.Current();
      run && run->Mode == "tutorial" && !run->Result) {
    // Given up in the middle of the tutorial: it was played and not finished.
    tutorialOutcome_ = "failed";
  }
  const Level* goal = Goal();
  if (goal) {
    Result r;
    r.Played = *goal;
    r.Reason = reason;
    r.WallSeconds = std::chrono::duration<double>(Clock::now() - levelWallStart_).count();
    results_.push_back(r);
    out_ << "failed " << goal->Mode << " " << goal->Number << ": " << reason << "\n";
  }
  done_ = true;
}

// Writes one line, with distance, speed, inputs and position added only in the scenes where a bus
// is driven. The closing endl flushes, so the line can be read while the run goes on.
void Autopilot::Progress() {
  const Level* goal = Goal();
  std::string what = tutorialPending_ ? "tutorial"
                     : goal           ? goal->Mode + " " + std::to_string(goal->Number)
                                      : "done";
  out_ << "progress: " << results_.size() << " of " << levels_.size() << " levels, now " << what
       << " in " << scene_ << ", " << Seconds(world_.GetTime().GameTime()) << " game s";
  if (scene_ == "GamePlay" || scene_ == "Tutorial") {
    out_ << ", " << Seconds(driver_.Remaining()) << " m to go";
    if (const auto* controls = world_.Services().Get<VehicleControls>();
        controls && controls->PlayerVehicle()) {
      const auto& in = controls->LastSample();
      out_ << ", " << Seconds(controls->PlayerVehicle()->Speed()) << " km/h (throttle "
           << Seconds(in.Throttle) << ", brake " << Seconds(in.Brake) << ", steer "
           << Seconds(in.Steer) << ")";
      const Vector3 at = controls->PlayerVehicle()->GetTransform().Position();
      out_ << " at (" << Seconds(at.x) << ", " << Seconds(at.z) << ")";
      if (!driver_.Waiting().empty()) out_ << ", waiting for " << driver_.Waiting();
    }
  }
  out_ << std::endl;
}

// --- consent and menus ------------------------------------------------------------------------

void Autopilot::Consent() {
  // Tried in this order; the first one that can be pressed ends the work for this frame.
  for (const char* op : {"ConsentAccept", "Non_EEA_AgreedAndProceed", "EEA_AgreedAndProceed"}) {
    if (Press(op)) return;
  }
}

// Works backwards from the goal: the level button is tried first, then the mode, then the buttons
// that lead there. Whatever can be pressed decides the step, so no position in the menus has to be
// remembered.
void Autopilot::Menu() {
  // The returning player's video offer is passed.
  if (Press("OnSkipRewardedInterClick")) return;
  const Level* goal = tutorialPending_ ? nullptr : Goal();
  if (!tutorialPending_ && !goal) return;
  const std::string mode = goal ? goal->Mode : "passenger";
  const std::string number = std::to_string(goal ? goal->Number : 1);
  // For parking 3 this gives "OnParkingLevelButtonClick", pressed with the argument "3".
  const std::string levelOp = "On" + Capitalised(mode) + "LevelButtonClick";
  if (Press(levelOp, number)) return;
  if (Button* blocked = ButtonFinder::TopmostBlocked(world_, levelOp, number)) {
    // Shown and switched on but not interactable: what WhyNotPressable calls "not
    // interactable", read without its look for what covers the button.
    if (blocked->Object().ActiveInHierarchy() && blocked->IsEnabled() && !blocked->Interactable) {
      // A locked level: its button is shown but cannot be pressed. With the tutorial still
      // to play the button is passenger 1's, the way into the tutorial: nothing can be played.
      if (!goal) {
        GiveUp("passenger 1 is locked and the tutorial is still to play");
        return;
      }
      Result r;
      r.Played = *goal;
      r.Reason = "locked (the levels before it are not completed)";
      results_.push_back(r);
      out_ << "failed " << mode << " " << number << ": " << r.Reason << "\n";
      // The locked level has its failed result, so the run continues with the next goal and a
      // fresh stuck limit.
      ++goal_;
      goalSince_ = world_.GetTime().RealTime();
      if (!Goal()) done_ = true;
      return;
    }
    return;  // covered for a moment (a panel opening)
  }
  // The argument is the mode's index in kModes, so multistorey is "2".
  if (Press("OnModeSelectionClick", std::to_string(ModeIndex(mode)))) return;
  // Another mode's levels are shown: back to the modes.
  if (Press("OnBackFromClick", "LevelSelection")) return;
  if (Press("OnBusSelectionPlayClick")) return;
  if (Press("OnMainMenuPlayClick")) return;
  // The day's reward panel, when it comes up over the menu.
  Press("OnBackFromClick", "DailyReward");
}

// --- the tutorial ------------------------------------------------------------------------------

void Autopilot::Tutorial() {
  // Buttons come before driving, and a successful press ends the frame so that the next one sees
  // its effect.
  if (Press("OnLetsGoButtonClick")) return;
  if (Press("OnEngineStartButtonClick")) return;
  if (Shown("DoubleRewardPanel")) {
    // Closing the panel can take several frames because of the press pause; the bus is held
    // meanwhile.
    driver_.Hold(world_);
    Press("OnCloseDoubleRewardPanel");
    return;
  }
  if (Press("OnNextButtonClick")) return;
  auto* controls = world_.Services().Get<VehicleControls>();
  if (!controls || !controls->PlayerVehicle()) return;

  // The course: the first of its places still to reach.
  struct Place {
    const char* Name;
    BusDriver::Arrival Kind;
  };
  for (const Place& p : {Place{"CheckPoint1", BusDriver::Arrival::Pass},
                         Place{"CheckPoint2", BusDriver::Arrival::Pass},
                         Place{"PickPoint", BusDriver::Arrival::Stop},
                         Place{"CheckPoint3", BusDriver::Arrival::Pass},
                         Place{"ParkingPoint", BusDriver::Arrival::Bay}}) {
    const GameObject* place = world_.FindObject(p.Name);
    // Places already dealt with or not active are passed over, so the first live one in course
    // order is the target.
    if (!Live(place)) continue;
    // At a stop the offered door button takes over from driving: the bus is held until the press
    // has gone through.
    if (p.Kind == BusDriver::Arrival::Stop && Shown("OpenGateButton")) {
      driver_.Hold(world_);
      Press("OnOpenGateButtonClick");
      return;
    }
    // Tells a pause in the course from the lessons before it, since in both no place is live. A
    // scene change clears it.
    courseStarted_ = true;
    driver_.Drive(world_, *place, p.Kind);
    return;
  }
  if (courseStarted_) {
    // Children walking, the closing cut-scene: wait, pressing the door when it is offered.
    driver_.Hold(world_);
    Press("OnOpenGateButtonClick");
    return;
  }

  // The lessons before the course: each taught control worked until the next one shows.
  const double now = world_.GetTime().RealTime();
  // A cycle of 0.6 s, pressed in its first half: 1.4 s after lessonTimer_ the phase is 0.2 and the
  // control is on, after 1.0 s it is 0.4 and off.
  const double phase = std::fmod(now - lessonTimer_, 0.6);
  const bool on = phase < 0.3;
  using Axis = VehicleControls::Axis;
  // Tested from the camera back to the accelerator, since a control taught earlier may still be
  // showing: the accelerator counts only when none of the others is.
  if (Shown("ChangeCameraButton")) {
    driver_.Hold(world_);
    // The press waits until the bus has all but stopped, which the Hold above brings about.
    if (controls->PlayerVehicle()->Speed() < 0.5f) Press("OnChangeCameraButtonClick");
  } else if (Shown("SteerButtons")) {
    controls->HoldInput(Axis::Throttle, 0.0f);
    controls->HoldInput(Axis::Brake, 1.0f);
    controls->HoldInput(Axis::Steer, on ? 1.0f : 0.0f);
  } else if (Shown("Brake")) {
    controls->HoldInput(Axis::Throttle, 0.0f);
    controls->HoldInput(Axis::Brake, on ? 1.0f : 0.0f);
  } else if (Shown("Accelerator")) {
    controls->HoldInput(Axis::Throttle, 0.6f);
  } else {
    // While no lesson shows, the timer follows the clock, so the first lesson starts with its
    // control pressed.
    lessonTimer_ = now;
  }
}

// --- a level -------------------------------------------------------------------------------------

void Autopilot::Play() {
  // Panels are checked before driving, and most of them return even if their press did not go
  // through, so the bus is not driven beneath an open panel.
  PlaySceneUI* ui = PlaySceneUI::Instance(world_);
  if (!ui) return;
  if (Active(ui->ExtraSecondsPopup)) {
    Press("OnSkipRewardedInterClick");
    return;
  }
  if (Active(ui->AutoParkPanel)) {
    // The auto-park reward is never taken: the autopilot parks by its sensors.
    Press("OnSkipAutoParkButtonClick");
    return;
  }
  if (Active(ui->LevelCompleteCanvas)) {
    driver_.LetGo(world_);
    if (Press("OnCloseDoubleRewardPanel") || Press("OnCloseFeedbackButtonClick")) return;
    const Level* next = Goal();
    const LevelEvents::LevelRun* last = events_.Current();
    // The next button fits only the following level of the same mode: from parking 4 to parking 5.
    // For parking 7 or another mode the way leads home and through Menu. This relies on RecordEnd
    // having moved the goal on already.
    const bool following =
        next && last && next->Mode == last->Mode && next->Number == last->Level + 1;
    if (!next) return;
    if (following ? Press("OnNextLevelButtonClick") : Press("OnHomeButtonClick")) return;
    return;
  }
  if (Active(ui->TimeUpPanel) || Active(ui->LevelFailPanel)) {
    driver_.LetGo(world_);
    // There is no retry here: with a goal left, the run goes home and Menu picks it.
    if (Goal()) Press("OnHomeButtonClick");
    return;
  }
  // The press is part of the condition: if the button shows but cannot be pressed in this frame,
  // the checks below still run.
  if (Active(ui->EngineStartButton) && Press("OnEngineStartButtonClick")) return;
  if (!Active(ui->PlayPanel)) {
    driver_.LetGo(world_);
    return;
  }
  DriveLevel();
}

void Autopilot::DriveLevel() {
  PlaySceneUI* ui = PlaySceneUI::Instance(world_);
  LevelHandler* handler = ui ? ui->LevelHandler : nullptr;
  if (!handler) return;
  // The door comes before any driving: while its button is offered the bus stands, even if the
  // stop is still live.
  if (Active(ui->OpenGateButton)) {
    driver_.Hold(world_);
    Press("OnOpenBusDoorButtonClick");
    return;
  }
  // The mode is checked as well, so passenger data that is set during another mode is not used.
  // The name is capitalised here, unlike in kModes.
  if (const PassengerLevelData* level = handler->PassengerLevelData;
      level && handler->SelectedMode == "Passenger") {
    // A stop that was served is no longer live, so the drop point below is reached only when no
    // stop is left.
    for (const GameObject* stop : level->Stops()) {
      if (Live(stop)) {
        driver_.Drive(world_, *stop, BusDriver::Arrival::Stop);
        return;
      }
    }
    if (Live(level->DropPoint)) {
      driver_.Drive(world_, *level->DropPoint, BusDriver::Arrival::Stop);
      return;
    }
  } else if (const ParkingLevelData* level = handler->ParkingLevelData) {
    // The same scheme: the first live checkpoint is driven through, and the parking place comes
    // once none is left.
    for (const GameObject* cp : level->CheckPoints) {
      if (Live(cp)) {
        driver_.Drive(world_, *cp, BusDriver::Arrival::Pass);
        return;
      }
    }
    if (Live(level->ParkingPoint)) {
      driver_.Drive(
          world_, *level->ParkingPoint,
          level->IsBackParking ? BusDriver::Arrival::BayInReverse : BusDriver::Arrival::Bay);
      return;
    }
  }
  // Children walking, a cut-scene: stand and wait.
  driver_.Hold(world_);
}

// --- the summary -----------------------------------------------------------------------------

// Where the run's wall time went: the physics step (its trigger callbacks included), the
// autopilot's own looks and presses, and the rest of the game (its logic, scene builds, menus).
void Autopilot::PrintShares(double wall) const {
  // Guards the division by wall below; written this way it turns away NaN as well as zero and
  // negative values.
  if (!(wall > 0)) return;
  const auto* physics = world_.Services().Get<Physics>();
  // Only steps made since the main loop began count, hence the start value is taken off.
  const double stepped = physics ? physics->StepWallSeconds() - physicsStart_ : 0;
  // Each share is rounded by itself, so the three need not add up to 100: 33.5, 33.5 and 33 print
  // as 34, 34 and 33.
  const auto percent = [wall](double s) { return static_cast<int>(std::lround(100 * s / wall)); };
  out_ << "time: physics " << percent(stepped) << " %, autopilot " << percent(ownSeconds_)
       << " %, game logic and the rest " << percent(wall - stepped - ownSeconds_) << " %\n";
}

int Autopilot::Finish() {
  driver_.LetGo(world_);
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart_).count();
  const double game = world_.GetTime().GameTime() - gameStart_;
  std::size_t completed = 0;
  out_ << "summary:\n";
  for (const Result& r : results_) {
    if (r.Completed) ++completed;
    // Game seconds per wall second: 120 game s in 6 wall s is 20 x. A result without wall time
    // shows 0 instead of dividing by zero.
    const double speed = r.WallSeconds > 0 ? r.GameSeconds / r.WallSeconds : 0;
    out_ << "  " << r.Played.Mode << " " << r.Played.Number << ": "
         << (r.Completed ? "completed" : "FAILED (" + r.Reason + ")") << ", game "
         << Seconds(r.GameSeconds) << " s, time left " << r.TimeLeft << " of " << r.TimeAllowed
         << " s, wall " << Seconds(r.WallSeconds) << " s, " << Seconds(speed) << " x\n";
  }
  PrintShares(wall);
  char last[256];
  // snprintf cuts the line off at the buffer size instead of writing past it.
  std::snprintf(last, sizeof last,
                "completed %zu of %zu levels, tutorial %s, %.1f game s in %.1f wall s (%.1f x)",
                completed, levels_.size(), tutorialOutcome_, game, wall,
                wall > 0 ? game / wall : 0.0);
  out_ << last << std::endl;
  // The exit code is 0 only when as many runs were completed as levels were asked for. The
  // tutorial's outcome is printed but has no part in it.
  return completed == levels_.size() ? 0 : 1;
}

}  // namespace sb
