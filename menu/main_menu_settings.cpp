// MainMenu: the settings panel.

#include "menu/main_menu.h"

#include "menu/menu_helpers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/vehicle/vehicle_controls.h"
#include "services/ads_manager.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"

namespace sb {

using menu_helpers::At;
using menu_helpers::SetActive;
using menu_helpers::ShowOnly;

namespace {

// 0 becomes 1 and 1 becomes 0; any other stored value is left alone.
template <class Get, class Set>
void Toggle(GameManager* gm, GameObject* tick, Get get, Set set) {
  if (!gm) return;
  // Anything but the "on" value reads as off (a damaged or old store), so a tap always leaves
  // a clean value.
  const bool on = (gm->*get)() == 1;
  (gm->*set)(on ? 0 : 1);
  // The tick follows the value just written: a stored 1 writes 0 and hides it, while a 0, or a
  // stray 7, writes 1 and shows it.
  SetActive(tick, !on);
}

}  // namespace

// --- settings ------------------------------------------------------------------------------------

void MainMenu::ShowSoundChoice(int s) {
  // Moves the highlight without saving, so SetDefaultSettings can replay the stored value. Any
  // value but 0 or 1 leaves both glows as they were.
  if (s == 1) ShowOnly({SoundOnGlow, SoundOffGlow}, SoundOnGlow);
  if (s == 0) ShowOnly({SoundOnGlow, SoundOffGlow}, SoundOffGlow);
}

// Serves both a fresh choice and the restoring of a stored one, so it sets the control mode and
// the highlight but saves nothing.
void MainMenu::ApplyControl(int c) {
  // The position in this table is the stored number, and the glows below follow the same order: 1
  // picks SteeringWheel and SteeringControlGlow. Reordering either one changes what saved choices
  // mean.
  static constexpr VehicleControls::ControlMode kModes[] = {
      VehicleControls::ControlMode::TouchButtons, VehicleControls::ControlMode::SteeringWheel,
      VehicleControls::ControlMode::Tilt};
  GameObject* glows[] = {TouchControlGlow, SteeringControlGlow, TiltControlGlow};
  // SetDefaultSettings passes the stored value unchecked, so this test must come before both array
  // lookups.
  if (c < 0 || c > 2) return;
  if (auto* controls = GetWorld().Services().Get<VehicleControls>()) {
    controls->SetControlMode(GetWorld(), kModes[c]);
  }
  ShowOnly({TouchControlGlow, SteeringControlGlow, TiltControlGlow}, glows[c]);
}

void MainMenu::ShowControlSide(int s) {
  if (s == 0) ShowOnly({LeftControlGlow, RightControlGlow}, LeftControlGlow);
  if (s == 1) ShowOnly({LeftControlGlow, RightControlGlow}, RightControlGlow);
}

void MainMenu::ApplyQuality(int q) {
  GameObject* glows[] = {LowGlow, MediumGlow, HighGlow};
  if (q < 0 || q > 2) return;
  // Without the service the level is not applied, but the glow still moves.
  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->SetQualityLevel(q);
  ShowOnly({LowGlow, MediumGlow, HighGlow}, glows[q]);
}

void MainMenu::ShowOnOffTicks() {
  GameManager* gm = Game();
  if (!gm) return;
  SetActive(TrafficTick, gm->GetTrafficStatus() == 1);
  SetActive(MapTick, gm->GetMiniMapStatus() == 1);
  SetActive(ArrowTick, gm->GetArrowStatus() == 1);
}

void MainMenu::SetDefaultSettings() {
  // Sound has its own manager, so its glow is restored before the GameManager check and does not
  // depend on it.
  if (SoundManager* sound = Sound()) ShowSoundChoice(sound->GetSoundStatus());
  GameManager* gm = Game();
  if (!gm) return;
  ApplyControl(gm->GetControlType());
  ShowControlSide(gm->GetControlSide());
  ApplyQuality(gm->GetGraphics());
  ShowOnOffTicks();
}

void MainMenu::OnSettingsClick() {
  PlayClick();
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  SetActive(SettingsPanel, true);
}

void MainMenu::OnSettingsTypeButtonClick(int s) {
  // Everything listed is switched off first, so an s outside the lists ends with no page showing.
  // SettingTypes sets the length of the loop, and At covers a shorter glow list.
  for (int i = 0; i < static_cast<int>(SettingTypes.size()); ++i) {
    SetActive(At(SettingTypes, i), false);
    SetActive(At(SettingsButtonGlow, i), false);
  }
  SetActive(At(SettingTypes, s), true);
  SetActive(At(SettingsButtonGlow, s), true);
  PlayClick();
}

void MainMenu::SetSound(int s) {
  // An unknown value changes nothing, though the click still plays.
  if (s == 0 || s == 1) {
    ShowSoundChoice(s);
    if (SoundManager* sound = Sound()) sound->UpdateSoundStatus(s);
  }
  PlayClick();
}

void MainMenu::SetControl(int c) {
  if (c >= 0 && c <= 2) {
    ApplyControl(c);
    // With no GameManager the choice still takes effect on screen but is not stored.
    if (GameManager* gm = Game()) gm->UpdateControlType(c);
  }
  PlayClick();
}

void MainMenu::SetControlSide(int s) {
  if (s == 0 || s == 1) {
    ShowControlSide(s);
    if (GameManager* gm = Game()) gm->UpdateControlSide(s);
  }
  PlayClick();
}

void MainMenu::SetQuality(int q) {
  if (q >= 0 && q <= 2) {
    ApplyQuality(q);
    if (GameManager* gm = Game()) gm->UpdateGraphicsSettings(q);
  }
  PlayClick();
}

void MainMenu::SetTraffic() {
  Toggle(Game(), TrafficTick, &GameManager::GetTrafficStatus, &GameManager::UpdateTrafficStatus);
  PlayClick();
}

void MainMenu::SetMiniMap() {
  Toggle(Game(), MapTick, &GameManager::GetMiniMapStatus, &GameManager::UpdateMiniMapStatus);
  PlayClick();
}

void MainMenu::SetArrow() {
  Toggle(Game(), ArrowTick, &GameManager::GetArrowStatus, &GameManager::UpdateArrowStatus);
  PlayClick();
}

// The panel stays up behind the interstitial until it has gone.
Coroutine MainMenu::ShowAdOnSettingsBack() {
  ShowInterstitial();
  // The condition reads this menu while the coroutine is suspended, so the menu has to outlive the
  // wait.
  co_await WaitUntil{[this] { return MoveOnAfterAd(); }};
  SetActive(SettingsPanel, false);
}

}  // namespace sb
