// PlaySceneUI: the control layout, the in-level settings and the driving buttons.

#include "play/play_scene_ui.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/level_handler.h"
#include "play/object_helpers.h"
#include "play/player.h"
#include "services/ads_manager.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"

namespace sb {

// --- control layout and settings --------------------------------------------------------------

void PlaySceneUI::ChangeControlSide(RectTransform* ObjToChange, const RectTransform* ReferenceObj) {
  // With either widget missing nothing moves, so a scene may leave out some of the controls.
  if (!ObjToChange || !ReferenceObj) return;
  // Anchors and pivot go first because pivotPoint below reads the widget's pivot and its canvas
  // rectangle. Measuring before this copy would give an offset for the old anchors. No size is
  // copied.
  ObjToChange->AnchorMin = ReferenceObj->AnchorMin;
  ObjToChange->AnchorMax = ReferenceObj->AnchorMax;
  ObjToChange->Pivot = ReferenceObj->Pivot;
  // Same place on the canvas: move the widget's pivot point onto the reference's.
  auto pivotPoint = [](const RectTransform& r) {
    const Rect rect = r.CanvasRect();
    const Vector2 size = rect.Size();
    return Vector2{rect.Min.x + size.x * r.Pivot.x, rect.Min.y + size.y * r.Pivot.y};
  };
  // Worked example: a reference rectangle with its minimum at (100, 50), size 200 by 100 and pivot
  // (0.5, 0) has its pivot point at (200, 50). If the widget's point is at (500, 50), the offset
  // added is (-300, 0).
  const Vector2 to = pivotPoint(*ReferenceObj);
  const Vector2 from = pivotPoint(*ObjToChange);
  ObjToChange->AnchoredPosition = ObjToChange->AnchoredPosition + (to - from);
}

// Places the widgets from the two stored choices. A missing store or key counts as 0, so a first
// run gets type 0 on side 0. A type or side outside the handled values leaves the layout as it
// stands.
void PlaySceneUI::SetControls() {
  const KeyValueStore* store = GetWorld().Services().Get<KeyValueStore>();
  const int type = store ? store->GetInt("ControlType", 0) : 0;
  const int side = store ? store->GetInt("ControlSide", 0) : 0;
  // Types 0 and 1 share one layout: the wheel and the two arrow buttons are all moved, whichever
  // of them is in use, so a change between these types needs no other positions.
  if (type == 0 || type == 1) {
    if (side == 0) {
      ChangeControlSide(Gas, GasPositionInLeftControl);
      ChangeControlSide(Brake, BrakePositionInLeftControl);
      ChangeControlSide(Gear, GearPositionInLeftControl);
      ChangeControlSide(Steering, SteeringPositionInLeftControl);
      ChangeControlSide(RightButton, RightButtonPositionInLeftControl);
      ChangeControlSide(LeftButton, LeftButtonPositionInLeftControl);
    } else if (side == 1) {
      ChangeControlSide(Gas, GasPositionInRightControl);
      ChangeControlSide(Brake, BrakePositionInRightControl);
      ChangeControlSide(Gear, GearPositionInRightControl);
      ChangeControlSide(Steering, SteeringPositionInRightControl);
      ChangeControlSide(RightButton, RightButtonPositionInRightControl);
      ChangeControlSide(LeftButton, LeftButtonPositionInRightControl);
    }
  } else if (type == 2) {
    // Tilt steers with the phone: only the pedals move.
    if (side == 0) {
      // Gas reuses the spot of the other control types, while the brake has spots of its own for
      // tilt.
      ChangeControlSide(Gas, GasPositionInLeftControl);
      ChangeControlSide(Brake, BrakePositionInTiltLeftControl);
    } else if (side == 1) {
      ChangeControlSide(Gas, GasPositionInRightControl);
      ChangeControlSide(Brake, BrakePositionInTiltRightControl);
    }
  }
}

// Switches the vehicle input at once. A type outside 0 to 2 matches none of the tests and keeps
// the mode in force.
void PlaySceneUI::ApplyControlMode(int type) {
  auto* controls = GetWorld().Services().Get<VehicleControls>();
  if (!controls) return;
  if (type == 0) controls->SetControlMode(GetWorld(), VehicleControls::ControlMode::TouchButtons);
  if (type == 1) controls->SetControlMode(GetWorld(), VehicleControls::ControlMode::SteeringWheel);
  if (type == 2) controls->SetControlMode(GetWorld(), VehicleControls::ControlMode::Tilt);
}

// The three tests exclude one another, so at most one glow is lit; a type outside 0 to 2 would put
// out all three, which is why the callers check the range first.
void PlaySceneUI::ShowControlTypeGlows(int type) {
  SetActive(TouchControlGlow, type == 0);
  SetActive(SteeringControlGlow, type == 1);
  SetActive(TiltControlGlow, type == 2);
}

void PlaySceneUI::ApplyQuality(int quality) {
  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->SetQualityLevel(quality);
}

void PlaySceneUI::ShowQualityGlows(int quality) {
  SetActive(LowGlow, quality == 0);
  SetActive(MediumGlow, quality == 1);
  SetActive(HighGlow, quality == 2);
}

// Brings the panel in line with the saved choices, and also applies the control mode and quality
// again. A value out of range skips its group, leaving those glows as they were. Nothing is
// written back.
void PlaySceneUI::SetDefaultSettings() {
  if (SoundManager* sound = Sound()) {
    const int status = sound->GetSoundStatus();
    if (status == 1 || status == 0) {
      SetActive(SoundOnGlow, status == 1);
      SetActive(SoundOffGlow, status == 0);
    }
  }
  GameManager* gm = Game();
  // Sound needs just the sound manager, so it is handled before this return; the settings below
  // all come from the game manager.
  if (!gm) return;
  const int type = gm->GetControlType();
  if (type >= 0 && type <= 2) {
    ApplyControlMode(type);
    ShowControlTypeGlows(type);
  }
  const int side = gm->GetControlSide();
  if (side == 0 || side == 1) {
    SetActive(LeftControlGlow, side == 0);
    SetActive(RightControlGlow, side == 1);
  }
  const int quality = gm->GetGraphics();
  if (quality >= 0 && quality <= 2) {
    ApplyQuality(quality);
    ShowQualityGlows(quality);
  }
  // A status counts as on when it is exactly 1, the same reading ToggleSetting uses, so a tick and
  // the next tap agree.
  SetActive(TrafficTick, gm->GetTrafficStatus() == 1);
  SetActive(MapTick, gm->GetMiniMapStatus() == 1);
  SetActive(ArrowTick, gm->GetArrowStatus() == 1);
}

void PlaySceneUI::OnSettingsButtonClick() {
  SetDefaultSettings();
  // Put away under the settings as under the pause: dimmed under their veil, the level's
  // buttons read as the settings' own.
  playPanelUnderSettings_ = PlayPanel && PlayPanel->ActiveSelf();
  // The panel's state has to be noted before this line hides it, or closing the settings could not
  // tell whether to bring it back.
  SetActive(PlayPanel, false);
  SetActive(SettingsPanel, true);
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  // Game time stands still while the settings are open; OnSettingsBackButtonClick sets the scale
  // to 1 again.
  GetWorld().GetTime().SetTimeScale(0);
  PlayClick();
}

// Leaving the settings is where the choices that were not applied on the tap take effect: the
// widgets are placed again, the level handler is set up again and the minimap follows its switch.
void PlaySceneUI::OnSettingsBackButtonClick() {
  if (AdsManager* ads = Ads()) ads->HideBigBanner();
  SetControls();
  if (LevelHandler) LevelHandler->SetDefault();
  ShowMiniMap();
  SetActive(SettingsPanel, false);
  // The play panel may have been hidden before the settings opened, and then it stays hidden.
  if (playPanelUnderSettings_) SetActive(PlayPanel, true);
  GetWorld().GetTime().SetTimeScale(1);
  PlayClick();
}

// Shows tab s and its glow after putting all tabs away, so no earlier choice has to be remembered.
// The two lists share an index: SettingTypes[2] belongs with SettingsButtonGlow[2].
void PlaySceneUI::OnSettingsTypeButtonClick(int s) {
  for (std::size_t i = 0; i < SettingTypes.size(); ++i) {
    SetActive(SettingTypes[i], false);
    SetActive(At(SettingsButtonGlow, static_cast<int>(i)), false);
  }
  SetActive(At(SettingTypes, s), true);
  SetActive(At(SettingsButtonGlow, s), true);
  PlayClick();
}

void PlaySceneUI::OnSetSoundButtonClick(int s) {
  if (s == 1 || s == 0) {
    SetActive(SoundOffGlow, s == 0);
    SetActive(SoundOnGlow, s == 1);
    if (SoundManager* sound = Sound()) sound->UpdateSoundStatus(s);
  }
  PlayClick();
}

// The new mode drives the vehicle straight away and is handed to the game manager, but the widgets
// keep their places until SetControls runs on the way out of the settings.
void PlaySceneUI::OnSetControlButtonClick(int c) {
  if (c >= 0 && c <= 2) {
    ApplyControlMode(c);
    ShowControlTypeGlows(c);
    if (GameManager* gm = Game()) gm->UpdateControlType(c);
  }
  PlayClick();
}

// Changes the glows and the saved side; no widget moves under the player's finger here, since
// SetControls does that when the settings close.
void PlaySceneUI::OnSetControlSideButtonClick(int s) {
  if (s == 0 || s == 1) {
    SetActive(LeftControlGlow, s == 0);
    SetActive(RightControlGlow, s == 1);
    if (GameManager* gm = Game()) gm->UpdateControlSide(s);
  }
  PlayClick();
}

void PlaySceneUI::OnSetQualityButtonClick(int q) {
  if (q >= 0 && q <= 2) {
    ApplyQuality(q);
    ShowQualityGlows(q);
    if (GameManager* gm = Game()) gm->UpdateGraphicsSettings(q);
  }
  PlayClick();
}

// Shared by the three on/off switches, which pass their tick and the getter and setter to use.
// With a stored 1 the tick goes off and 0 is written; with a stored 0 or 7 the tick comes on and 1
// is written.
void PlaySceneUI::ToggleSetting(GameObject* tick, int (GameManager::*get)() const,
                                void (GameManager::*update)(int)) {
  if (GameManager* gm = Game()) {
    // Anything but the "on" value reads as off (a damaged or old store), so a tap always
    // leaves a clean value.
    const bool on = (gm->*get)() == 1;
    SetActive(tick, !on);
    (gm->*update)(on ? 0 : 1);
  }
  PlayClick();
}

void PlaySceneUI::OnSetTrafficButtonClick() {
  ToggleSetting(TrafficTick, &GameManager::GetTrafficStatus, &GameManager::UpdateTrafficStatus);
}

void PlaySceneUI::OnSetMiniMapButtonClick() {
  ToggleSetting(MapTick, &GameManager::GetMiniMapStatus, &GameManager::UpdateMiniMapStatus);
}

void PlaySceneUI::OnSetArrowButtonClick() {
  ToggleSetting(ArrowTick, &GameManager::GetArrowStatus, &GameManager::UpdateArrowStatus);
}

// Applies to passenger mode alone; in other modes both minimap objects keep the state they have.
void PlaySceneUI::ShowMiniMap() {
  GameManager* gm = Game();
  if (!gm || !gm->IsPassengerMode) return;
  const bool show = gm->GetMiniMapStatus() == 1;
  SetActive(MiniMapObj, show);
  SetActive(MiniMapUI, show);
}

// --- driving buttons -----------------------------------------------------------------------------

void PlaySceneUI::OnEngineStartButtonClick() {
  if (Player) Player->EngineOn();
  StartLevel();
}

void PlaySceneUI::ShowEngineHandAnim() {
  // The engine hint belongs to the first level, index 0, and on any other level it is actively
  // hidden.
  if (SelectedLevel() != 0) {
    SetActive(AnimatedHandForEngine, false);
    return;
  }
  if (Player && Player->IsEngineRunning) return;
  SetActive(AnimatedHandForEngine, true);
}

void PlaySceneUI::ShowDoorHandAnim() {
  SetActive(AnimatedHandForDoor, true);
}

// The button goes first so that a second tap cannot start another door sequence for the same stop.
// The player's coroutine shows an ad where there is an ads manager, then opens the door and sends
// the children walking two seconds later.
void PlaySceneUI::OnOpenBusDoorButtonClick() {
  SetActive(OpenGateButton, false);
  if (Player) Player->StartCoroutine(Player->OpenDoorAfterAd());
  SetActive(AnimatedHandForDoor, false);
  PlayClick();
}

void PlaySceneUI::OnHeadlightsButtonClick() {
  // The flag is the single source for both lamps and glow, and it flips even without a player, so
  // the two cannot drift apart.
  IsHeadlightsOn = !IsHeadlightsOn;
  if (Player) SetActive(Player->Headlights, IsHeadlightsOn);
  SetActive(HeadlightButtonGlow, IsHeadlightsOn);
  PlayClick();
}

void PlaySceneUI::OnChangeCameraButtonClick() {
  if (Player) Player->ChangeCamera();
  PlayClick();
}

// The bus is made kinematic while the offer is open, so physics cannot roll it away. Skipping the
// offer releases it; accepting keeps it held for the glide into the bay.
void PlaySceneUI::OnAutoParkButtonClick() {
  SetActive(AutoParkPanel, true);
  if (Player) {
    if (auto* body = Player->Object().GetComponent<Rigidbody>()) body->IsKinematic = true;
  }
  PlayClick();
}

void PlaySceneUI::OnAutoParkYesButtonClick() {
  if (AdsManager* ads = Ads()) {
    // The tag is set before the video starts because the coin offer on the result screen uses the
    // same call with a tag of its own.
    ads->RewardedAdFor = "AutoPark";
    ads->ShowRewardedVideoAd();
  }
  PlayClick();
}

void PlaySceneUI::OnSkipAutoParkButtonClick() {
  SetActive(AutoParkPanel, false);
  if (Player) {
    if (auto* body = Player->Object().GetComponent<Rigidbody>()) body->IsKinematic = false;
  }
  PlayClick();
}

// Unlike the skip button this does not release the body: Player::AutoPark moves the bus by its
// transform, and a dynamic body would work against that.
void PlaySceneUI::AutoParkAfterRewarded() {
  SetActive(AutoParkPanel, false);
  if (Player) Player->AutoPark();
}

void PlaySceneUI::OpenLink(const char* settingKey) {
  const Settings* settings = GetWorld().Services().Get<Settings>();
  const std::string address = settings ? settings->GetString(settingKey) : std::string();
  auto* os = GetWorld().Services().Get<OperatingSystem>();
  // A missing settings service gives an empty address, so it ends here too. The log names the key,
  // which is what has to be filled in.
  if (address.empty() || !os) {
    Log::Warning(std::string("PlaySceneUI: no address under ") + settingKey);
    return;
  }
  if (!os->OpenUrl(address)) Log::Warning("PlaySceneUI: the system refused " + address);
}

void PlaySceneUI::OnMoreGamesButtonClick() {
  OpenLink("links.more_games");
  PlayClick();
}

void PlaySceneUI::OnPrivacyButtonClick() {
  PlayClick();
  OpenLink("links.privacy");
}

}  // namespace sb
