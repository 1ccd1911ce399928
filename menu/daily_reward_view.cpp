/*
 * Paints the daily-reward panel from a calendar it borrows through a raw pointer, so the owner has
 * to pass null before destroying it. Opening the panel, the timer in Update, a claim and a new
 * calendar all lead to Refresh, which rereads the whole state.
 */
#include "menu/daily_reward_view.h"

#include <string>

#include "platform/dailyrewards/daily_rewards.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/sound_manager.h"

namespace sb {
namespace {

void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void DailyRewardView::SetRewards(DailyRewards* rewards) {
  rewards_ = rewards;
  // A hidden panel is left alone, because OnEnable repaints it when it opens.
  if (Object().ActiveInHierarchy()) Refresh();
}

void DailyRewardView::OnEnable() {
  Refresh();
}

// The countdown changes by the second; the store need not be read every frame for it.
void DailyRewardView::Update() {
  const double now = GetWorld().GetTime().RealTime();
  if (now < nextRefresh_) return;
  Refresh();
}

void DailyRewardView::Refresh() {
  // Set before the null check, so a view without a calendar also waits its half second instead of
  // retrying every frame.
  nextRefresh_ = GetWorld().GetTime().RealTime() + kRefreshSeconds;
  if (!rewards_) return;
  for (int day = 0; day < static_cast<int>(Days.size()); ++day) {
    GameObject* slot = Days[static_cast<std::size_t>(day)];
    if (!slot) continue;
    // With seven slots and a five-day calendar, slots 5 and 6 are hidden.
    const bool shown = day < rewards_->DayCount();
    slot->SetActive(shown);
    if (!shown) continue;
    const DailyRewards::DayState state = rewards_->StateOf(day);
    if (GameObject* prize = slot->FindChild("Prize")) {
      if (auto* text = prize->GetComponent<Text>()) {
        text->SetText(DailyRewards::DayLabel(day) + "\n" + std::to_string(rewards_->Prize(day)));
      }
    }
    SetActive(slot->FindChild("Claimed"), state == DailyRewards::DayState::Claimed);
    SetActive(slot->FindChild("Today"), state == DailyRewards::DayState::Claimable);
  }
  if (TimerText) TimerText->SetText(rewards_->TimerText());
  if (ClaimButton) ClaimButton->Interactable = rewards_->CanClaim();
}

void DailyRewardView::OnClaimClick() {
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlayButtonClickSound();
  if (rewards_) rewards_->Claim();
  // Shows the outcome of the click at once instead of at the next timed refresh.
  Refresh();
}

}  // namespace sb
