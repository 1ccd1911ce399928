#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace sb {

class Button;
class DailyRewards;
class GameObject;
class Text;

// The widgets of the daily-reward panel: one slot per calendar day (children "Prize", a text,
// "Claimed" and "Today", marks), the countdown to the next prize and the claim button. Shows the
// calendar the menu owns and claims through it; what a claim pays is the calendar's business.
class DailyRewardView : public Component {
 public:
  // The countdown is redrawn this often, in real time, while the panel is open.
  static constexpr double kRefreshSeconds = 0.5;

  std::vector<GameObject*> Days;
  Text* TimerText = nullptr;
  Button* ClaimButton = nullptr;

  // The calendar to show; null shows nothing and claims nothing.
  void SetRewards(DailyRewards* rewards);
  void Refresh();
  void OnClaimClick();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  DailyRewards* rewards_ = nullptr;
  double nextRefresh_ = 0;
};

}  // namespace sb
