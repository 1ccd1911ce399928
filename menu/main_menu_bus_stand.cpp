// MainMenu: the bus stand (choosing, buying and trying a bus).

#include "menu/main_menu.h"

#include <string>
#include <utility>

#include "menu/menu_helpers.h"
#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/analytics_manager.h"
#include "services/cp_interstitial_ad.h"
#include "state/game_manager.h"
#include "state/game_utils.h"
#include "state/level_item.h"
#include "state/vehicle_item.h"

namespace sb {

using menu_helpers::At;
using menu_helpers::SetActive;
using menu_helpers::SetText;

// --- the bus stand -------------------------------------------------------------------------------

void MainMenu::SelectBusAt(int index) {
  GameManager* gm = Game();
  if (!gm) return;
  const int count = static_cast<int>(gm->BusesDataList.size());
  // The pointer goes to the entry inside BusesDataList, not to a copy, so a lock cleared through
  // SelectedBus is cleared in the list too. An index outside the list gives null, on which the
  // buying and unlocking methods return early.
  gm->SelectedBus =
      index >= 0 && index < count ? &gm->BusesDataList[static_cast<std::size_t>(index)] : nullptr;
}

void MainMenu::SetViewContents() {
  GameManager* gm = Game();
  if (gm) selectedBusIndex_ = gm->SelectedBusIndex;
  SelectBusAt(selectedBusIndex_);
  // HideBusOnStand later hides only the bus at the current index, so any other bus left visible
  // here would stay on the stand beside the chosen one.
  for (int i = 0; i < kStandBuses; ++i) SetActive(At(Buses, i), false);
  ShowBusOnStand();
}

void MainMenu::ShowBusOnStand() {
  SetActive(At(Buses, selectedBusIndex_), true);
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  if (!bus) return;
  if (auto* tweens = GetWorld().Services().Get<TweenManager>()) {
    const std::pair<Image*, std::pair<float, double>> bars[] = {
        {SpeedFillBar, {bus->Speed, 0.3}},
        {HandlingFillBar, {bus->Handling, 0.4}},
        {BrakesFillBar, {bus->Brakes, 0.5}},
        {GripFillBar, {bus->Grip, 0.6}},
    };
    for (const auto& [bar, target] : bars) {
      if (bar) tweens->FillTo(*bar, target.first, target.second);
    }
  }
  // A locked bus returns before UpdateSelectedBusIndex, so browsing past it does not report it as
  // the player's choice. SelectedBus does point at it already, which is what buying and trying
  // work on.
  if (bus->IsLocked) {
    SetActive(PlayButtonOnBusSelection, false);
    SetActive(BuyOptionsPopup, true);
    SetText(BusPriceText, std::to_string(bus->Price));
    return;
  }
  SetActive(PlayButtonOnBusSelection, true);
  SetActive(BuyOptionsPopup, false);
  gm->UpdateSelectedBusIndex(selectedBusIndex_);
}

void MainMenu::HideBusOnStand() {
  SetActive(At(Buses, selectedBusIndex_), false);
}

void MainMenu::UpdateBusTruckIndex(int value) {
  GameManager* gm = Game();
  const int count = gm ? static_cast<int>(gm->BusesDataList.size()) : 0;
  selectedBusIndex_ += value;
  // Wraps both ways over the data list: with 4 buses, 3 + 1 gives 4 and becomes 0, while 0 - 1
  // gives -1 and becomes 3.
  if (selectedBusIndex_ >= count) {
    selectedBusIndex_ = 0;
  } else if (selectedBusIndex_ < 0) {
    selectedBusIndex_ = count - 1;
  }
}

void MainMenu::ShowArrowedBus(int step) {
  // The order matters: hiding goes by selectedBusIndex_, so it must come before the index moves,
  // and SelectBusAt must run before ShowBusOnStand, which reads the bars, lock and price from
  // SelectedBus.
  HideBusOnStand();
  UpdateBusTruckIndex(step);
  SelectBusAt(selectedBusIndex_);
  ShowBusOnStand();
  PlayClick();
}

void MainMenu::OnBusSelectionLeftArrowButtonClicked() {
  ShowArrowedBus(-1);
}

void MainMenu::OnBusSelectionRightArrowButtonClicked() {
  ShowArrowedBus(+1);
}

void MainMenu::OnBuyBusWithCoinsButtonClicked() {
  PlayClick();
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  // UnlockBus clears this flag, so a second press after a purchase ends here and costs nothing.
  if (!bus || !bus->IsLocked) return;
  // A balance equal to the price is enough: 500 coins buy a bus priced 500, while 499 open the
  // free coins panel instead.
  if (gm->Currency < bus->Price) {
    SetActive(FreeCoinsPanel, true);
    return;
  }
  // The coins, the bus's lock and the choice of bus land in one save, or none of them.
  KeyValueStore::Batch purchase(GetWorld().Services().Get<KeyValueStore>());
  // The batch lives until the method returns, so it also spans the store writes and the Save
  // inside UnlockBus.
  gm->UpdateCurrencyStatus(-bus->Price);
  UnlockBus();
}

void MainMenu::UnlockBus() {
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  if (!bus) return;
  if (auto* store = GetWorld().Services().Get<KeyValueStore>()) {
    // The key is the bus's name plus the lock tag, and 0 means open. Renaming a bus would
    // therefore lose sight of its stored purchase.
    store->SetInt(bus->Name + std::string(GameUtils::TAG_IS_LOCKED), 0);
    store->Save();
  }
  bus->IsLocked = false;
  // ShowBusOnStand skipped this call while the bus was locked, so the choice has to be reported
  // now.
  gm->UpdateSelectedBusIndex(selectedBusIndex_);
  SetActive(PlayButtonOnBusSelection, true);
  SetActive(BuyOptionsPopup, false);
  ShowNotification(NewBusUnlockMsg);
}

void MainMenu::OnTryBusWithVAButtonClicked() {
  ShowRewarded("TryBus");
  PlayClick();
}

// In memory only: the next creation of the menu reloads the locks from the store.
void MainMenu::UnlockBusAfterAd() {
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  if (!bus) return;
  bus->IsLocked = false;
  SetActive(PlayButtonOnBusSelection, true);
  SetActive(BuyOptionsPopup, false);
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->VehicleUnlocked(bus->Name);
  }
}

void MainMenu::OnBusSelectionPlayClick() {
  ShowCpInterAd();
  SetActive(BusSelectionPanel, false);
  CheckModesStatus();
  SetActive(ModeSelectionPanel, true);
  PlayClick();
}

void MainMenu::ShowCpInterAd() {
  // The flag is set only once an ad has been shown, so a press that finds none ready leaves the
  // next press free to try again.
  if (isPopAdShown_ || !CPInterAd || !CPInterAd->CanShowAd()) return;
  CPInterAd->ShowAd();
  isPopAdShown_ = true;
}

}  // namespace sb
