// MainMenu: the exit panel and the links out of the game.

#include "menu/main_menu.h"

#include <string>

#include "menu/menu_helpers.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"
#include "services/feedback_more_games_generic_share_manager.h"

namespace sb {

using menu_helpers::Countdown;
using menu_helpers::SetActive;
using menu_helpers::SetText;

void MainMenu::OnExitButtonClick() {
  SetActive(ExitPanel, true);
  // A wait left from an earlier opening would count down the same seconds twice as fast.
  StopCoroutine(exitWait_);
  exitWait_ = StartCoroutine(ExitWait());
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  PlayClick();
}

void MainMenu::SetYesButton(bool pressable, const std::string& label) {
  if (YesButtonOnLoading) YesButtonOnLoading->Interactable = pressable;
  SetText(TimerOnYesButton, label);
}

Coroutine MainMenu::ExitWait() {
  if (YesButtonOnLoading) YesButtonOnLoading->Interactable = false;
  yesButtonInteractTime_ = kExitWaitSeconds;
  while (true) {
    if (yesButtonInteractTime_ <= 0) {
      SetYesButton(true, "YES");
      co_return;
    }
    // Closed early: "YES" stays locked until the next opening starts the wait again.
    if (!ExitPanel || !ExitPanel->ActiveInHierarchy()) co_return;
    SetText(TimerOnYesButton, Countdown("YES ", yesButtonInteractTime_));
    --yesButtonInteractTime_;
    co_await WaitSeconds{1};
  }
}

void MainMenu::OnExitYesNoButtonClick(const std::string& e) {
  if (e == "No") {
    if (AdsManager* ads = Ads()) ads->HideBigBanner();
    SetActive(ExitPanel, false);
  } else if (e == "Yes") {
    if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->Quit();
  }
  PlayClick();
}

// --- links out of the game -----------------------------------------------------------------------

void MainMenu::RateUs() {
  PlayClick();
  if (auto* links = FeedbackMoreGamesGenericShareManager::Instance(GetWorld())) {
    links->OpenFeedback();
  }
}

void MainMenu::OnShareButtonClick() {
  PlayClick();
  if (auto* links = FeedbackMoreGamesGenericShareManager::Instance(GetWorld())) {
    links->OpenShareIt();
  }
}

void MainMenu::MoreGames() {
  PlayClick();
  if (auto* links = FeedbackMoreGamesGenericShareManager::Instance(GetWorld())) {
    links->OpenMoreGames();
  }
}

void MainMenu::OnPrivacyClick() {
  PlayClick();
  if (AdsManager* ads = Ads()) ads->ShowPrivacyPolicy();
}

}  // namespace sb
