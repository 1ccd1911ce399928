// MainMenu: the modes and their level grids.

#include "menu/main_menu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "menu/menu_helpers.h"
#include "menu/ui_action_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "state/game_manager.h"
#include "state/level_item.h"

namespace sb {

using menu_helpers::At;
using menu_helpers::ChildOf;
using menu_helpers::SetActive;

namespace {

// Follows the mode object's name in the store key, so a mode named "Parking" has the key
// "ParkingIsLock". Checking, testing and unlocking all build the key this way; changing the suffix
// or an object's name makes earlier unlocks unreadable.
constexpr const char* kModeLockSuffix = "IsLock";

}  // namespace

// --- modes ---------------------------------------------------------------------------------------

void MainMenu::CheckModesStatus() {
  auto* store = GetWorld().Services().Get<KeyValueStore>();
  if (!store || Modes.empty() || !Modes.front()) return;
  // The loop below reads a missing key as locked, so the first mode is written open before it
  // runs.
  store->SetInt(Modes.front()->Name() + kModeLockSuffix, 0);
  store->Save();
  for (GameObject* mode : Modes) {
    if (!mode) continue;
    const bool locked = store->GetInt(mode->Name() + kModeLockSuffix, 1) != 0;
    SetActive(mode->FindChild("Lock"), locked);
  }
}

bool MainMenu::ModeLockCheck(const std::string& ModeName) {
  const auto* store = GetWorld().Services().Get<KeyValueStore>();
  // Only a stored 0 lets the caller in. A missing key, or no store at all, counts as locked: the
  // video is requested and the caller must stop, because the unlock comes later through
  // UnlockModeAfterAd.
  if (store && store->GetInt(ModeName + kModeLockSuffix, 1) == 0) return true;
  ShowRewarded("UnlockMode");
  return false;
}

void MainMenu::OnModeSelectionClick(int Mode) {
  PlayClick();
  GameManager* gm = Game();
  if (gm) {
    // Cleared before the lock test, so at most one flag is set afterwards and a tap on a locked
    // mode leaves all three false.
    gm->IsPassengerMode = false;
    gm->IsParkingMode = false;
    gm->IsMultistoreyMode = false;
  }
  // Kept even when the mode proves locked: UnlockModeAfterAd uses it to find which mode the video
  // pays for.
  selectedMode_ = Mode;
  for (GameObject* mode : Modes) SetActive(ChildOf(mode, "Glow"), false);
  GameObject* button = At(Modes, Mode);
  if (!button || !gm) return;
  GameObject* panel = nullptr;
  switch (Mode) {
    case 0:
      // The flag must be set before CheckLevelsStatus, which ends in SetGridPosition, and that
      // picks its page positions by these flags.
      gm->IsPassengerMode = true;
      CheckLevelsStatus(PassengerMode());
      panel = PassengersLevelsPanel;
      break;
    case 1:
      if (!ModeLockCheck(button->Name())) return;
      gm->IsParkingMode = true;
      CheckLevelsStatus(ParkingMode());
      panel = ParkingLevelsPanel;
      break;
    case 2:
      if (!ModeLockCheck(button->Name())) return;
      gm->IsMultistoreyMode = true;
      CheckLevelsStatus(MultistoreyMode());
      panel = MultistoreyLevelsPanel;
      break;
    default:
      return;
  }
  SetActive(ModeSelectionPanel, false);
  SetActive(panel, true);
  SetActive(ChildOf(button, "Glow"), true);
}

// The menu stays on the mode panel; a second tap enters the mode.
void MainMenu::UnlockModeAfterAd() {
  GameObject* button = At(Modes, selectedMode_);
  if (!button) return;
  if (auto* store = GetWorld().Services().Get<KeyValueStore>()) {
    // ModeLockCheck reads this value on the next tap; the lock has no copy in memory that would
    // need changing as well.
    store->SetInt(button->Name() + kModeLockSuffix, 0);
    store->Save();
  }
  SetActive(button->FindChild("Lock"), false);
  for (GameObject* mode : Modes) SetActive(ChildOf(mode, "Glow"), false);
  SetActive(button->FindChild("Glow"), true);
}

// --- levels --------------------------------------------------------------------------------------

void MainMenu::CheckLevelsStatus(ModeLevels levels) {
  if (!levels.List) return;
  // A button beyond the mode's levels has no entry to show; it is left alone.
  const int count =
      std::min(static_cast<int>(levels.Buttons.size()), static_cast<int>(levels.List->size()));
  for (int i = 0; i < count; ++i) {
    GameObject* button = levels.Buttons[static_cast<std::size_t>(i)];
    if (!button) continue;
    const LevelItem& level = (*levels.List)[static_cast<std::size_t>(i)];
    Button* press = button->GetComponent<Button>();
    if (level.IsLocked) {
      if (press) press->Interactable = false;
      SetActive(button->FindChild("Completed"), false);
      SetActive(button->FindChild("Locked"), true);
    } else {
      if (press) press->Interactable = true;
      if (level.IsCompleted) SetActive(button->FindChild("Completed"), true);
      SetActive(button->FindChild("Locked"), false);
    }
  }
  // Runs after the buttons are set up and also selects a level and moves the grid, so entering a
  // mode always resets the selection to its highest open level.
  GetMaxLevelUnlockedIndex(levels);
}

void MainMenu::GetMaxLevelUnlockedIndex(ModeLevels levels) {
  // List is used unchecked here; CheckLevelsStatus has already returned if it is null, and a new
  // caller must do the same.
  const int count =
      std::min(static_cast<int>(levels.Buttons.size()), static_cast<int>(levels.List->size()));
  int index = 0;
  for (; index < count; ++index) {
    // Counting stops at the first locked level, so an open level beyond a gap is not reached. With
    // indexes 0 to 4 open and 5 locked, the loop ends at 5 and the highest is 4.
    if ((*levels.List)[static_cast<std::size_t>(index)].IsLocked) break;
    SetActive(ChildOf(levels.Buttons[static_cast<std::size_t>(index)], "Glow"), false);
  }
  const int highest = index - 1;
  if (highest < 0) return;  // the catalogue opens every mode's first level
  // This is a reference member of ModeLevels, so the write reaches the menu's own field although
  // levels was passed by value.
  levels.MaxUnlockedIndex = highest;
  GameObject* button = levels.Buttons[static_cast<std::size_t>(highest)];
  SetActive(ChildOf(button, "Glow"), true);
  if (button) {
    if (auto* effect = button->GetComponent<UIActionManager>()) effect->SetEnabled(true);
  }
  if (GameManager* gm = Game()) {
    // Preselects a level so that the panel's play button has one to load when no level button has
    // been tapped.
    gm->SelectedLevel = &(*levels.List)[static_cast<std::size_t>(highest)];
  }
  SetGridPosition(highest, levels.Grid);
}

void MainMenu::OnLevelPageClick(int direction) {
  PlayClick();
  // The grid on show, and the page positions of its mode.
  GameObject* grid = nullptr;
  std::vector<float> pages;
  // Passenger levels have four page positions; parking and multistorey share one set of three. The
  // panel on show decides, not the mode flags.
  if (PassengersLevelsPanel && PassengersLevelsPanel->ActiveInHierarchy()) {
    grid = PassengersLevelsGrid;
    pages = {GridPosValueOnLevel1, GridPosValueOnLevel5, GridPosValueOnLevel9,
             GridPosValueOnLevel13};
  } else if ((ParkingLevelsPanel && ParkingLevelsPanel->ActiveInHierarchy()) ||
             (MultistoreyLevelsPanel && MultistoreyLevelsPanel->ActiveInHierarchy())) {
    grid = ParkingLevelsPanel && ParkingLevelsPanel->ActiveInHierarchy() ? ParkingLevelsGrid
                                                                         : MultistoreyLevelsGrid;
    pages = {MSGridPosValueOnLevel1, MSGridPosValueOnLevel5, MSGridPosValueOnLevel9};
  }
  auto* rect = grid ? grid->GetComponent<RectTransform>() : nullptr;
  if (!rect || pages.empty()) return;
  auto* tweens = GetWorld().Services().Get<TweenManager>();
  // From where the grid is going (a tween may still be moving it there).
  if (tweens) tweens->Kill(*rect, true);
  const float at = rect->AnchoredPosition.x;
  std::size_t current = 0;
  // Takes the page nearest to the grid's position, the earlier one on a tie. With pages at 0, -500
  // and -1000 and the grid at -480, the distances are 480, 20 and 520, so the current page is 1.
  for (std::size_t i = 1; i < pages.size(); ++i) {
    if (std::fabs(pages[i] - at) < std::fabs(pages[current] - at)) current = i;
  }
  // The arrows stop at the ends instead of wrapping: on the last of three pages, 2 + 1 gives 3 and
  // is held at 2. The sum is signed because page 0 going back gives -1, which an unsigned index
  // could not hold.
  const long next = std::clamp(static_cast<long>(current) + (direction < 0 ? -1 : 1), 0L,
                               static_cast<long>(pages.size()) - 1);
  const Vector2 to{pages[static_cast<std::size_t>(next)], kGridY};
  if (tweens) {
    tweens->AnchorPosTo(*rect, to, kGridPageSeconds, true);
  } else {
    rect->AnchoredPosition = to;
  }
}

void MainMenu::SetGridPosition(int MaxUnlockedIndex, GameObject* Grid) {
  GameManager* gm = Game();
  if (gm && gm->IsPassengerMode) {
    gridPosLevel1_ = GridPosValueOnLevel1;
    gridPosLevel5_ = GridPosValueOnLevel5;
    gridPosLevel9_ = GridPosValueOnLevel9;
    gridPosLevel13_ = GridPosValueOnLevel13;
  } else if (gm && (gm->IsParkingMode || gm->IsMultistoreyMode)) {
    gridPosLevel1_ = MSGridPosValueOnLevel1;
    gridPosLevel5_ = MSGridPosValueOnLevel5;
    gridPosLevel9_ = MSGridPosValueOnLevel9;
  }
  float x = 0;
  // A page holds four levels and is named by its first: index 4, which is level 5, up to index 7
  // use the level 5 position. The last page covers indexes 12 to 14; a higher index leaves the
  // grid where it is.
  if (MaxUnlockedIndex >= 0 && MaxUnlockedIndex <= 3) {
    x = gridPosLevel1_;
  } else if (MaxUnlockedIndex >= 4 && MaxUnlockedIndex <= 7) {
    x = gridPosLevel5_;
  } else if (MaxUnlockedIndex >= 8 && MaxUnlockedIndex <= 11) {
    x = gridPosLevel9_;
  } else if (MaxUnlockedIndex >= 12 && MaxUnlockedIndex <= 14) {
    x = gridPosLevel13_;
  } else {
    return;
  }
  auto* rect = Grid ? Grid->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  const Vector2 to{x, kGridY};
  if (auto* tweens = GetWorld().Services().Get<TweenManager>()) {
    tweens->AnchorPosTo(*rect, to, kGridTweenSeconds, true);
  } else {
    rect->AnchoredPosition = to;
  }
}

void MainMenu::OnLevelButtonClick(ModeLevels levels, int level) {
  // Tested before SelectedLevel is touched, so a late press cannot swap the level already being
  // loaded.
  if (levelLoading_) return;
  GameManager* gm = Game();
  // Buttons pass levels counted from 1, so level 5 is entry 4. A number outside the list leaves
  // SelectedLevel as it was.
  const int index = level - 1;
  if (gm && levels.List && index >= 0 && index < static_cast<int>(levels.List->size())) {
    gm->SelectedLevel = &(*levels.List)[static_cast<std::size_t>(index)];
  }
  // Every glow is cleared because the lit one may be the highest open level, lit on entering the
  // mode, or an earlier tap.
  for (GameObject* button : levels.Buttons) SetActive(ChildOf(button, "Glow"), false);
  SetActive(ChildOf(At(levels.Buttons, index), "Glow"), true);
  PlayClick();
  Loading();
}

void MainMenu::OnPassengerLevelButtonClick(int level) {
  OnLevelButtonClick(PassengerMode(), level);
}

void MainMenu::OnParkingLevelButtonClick(int level) {
  OnLevelButtonClick(ParkingMode(), level);
}

void MainMenu::OnMultistoreyLevelButtonClick(int level) {
  OnLevelButtonClick(MultistoreyMode(), level);
}

void MainMenu::OnLevelSelectionPlayButtonClick() {
  PlayClick();
  // Loads whatever SelectedLevel holds: the highest open level set on entering the mode, unless a
  // level button has changed it since.
  Loading();
}

}  // namespace sb
