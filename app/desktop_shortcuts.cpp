/*
 * Turns key and gamepad presses into clicks on UI buttons, holds on dashboard buttons and moves of
 * the gear lever, once at the start of each frame. UI buttons are looked up by the operation they
 * are bound to and dashboard buttons by kind, afresh each time, so no pointer to either outlives a
 * scene. Only the horn's state is carried between frames.
 */
#include "app/desktop_shortcuts.h"

#include <initializer_list>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/sdl/sdl_input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_raycaster.h"
#include "platform/vehicle/dashboard_button.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {
namespace {

using Key = Input::Key;
using Pad = Input::GamepadButton;

// Presses the first pressable button bound to one of `operations`, in that order of choice.
bool PressBound(World& world, std::initializer_list<std::string_view> operations) {
  const UiRaycaster raycaster(world);
  for (std::string_view op : operations) {
    for (const Canvas* canvas : raycaster.CanvasesInDrawOrder()) {
      for (Button* b : canvas->Object().GetComponentsInChildren<Button>()) {
        if (b->IsBoundTo(op) && raycaster.CanPress(*b)) {
          b->Click();
          return true;
        }
      }
    }
  }
  return false;
}

// The first active and enabled button of that kind, scene roots before persistent ones, or null.
DashboardButton* Dashboard(World& world, DashboardButton::Kind kind) {
  for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
    for (const auto& root : *roots) {
      for (DashboardButton* d : root->GetComponentsInChildren<DashboardButton>()) {
        if (d->ButtonKind == kind && d->IsActiveAndEnabled()) return d;
      }
    }
  }
  return nullptr;
}

}  // namespace

void DesktopShortcuts::OnFrameStart(World& world) {
  const bool pause = input_.WasPressed(Key::Escape) || input_.WasPressed(Pad::Start);
  // Resume is tried only if no pause button can be pressed, and the search ends at the first
  // click, so one press cannot pause and resume at once.
  if (pause) PressBound(world, {"OnPauseButtonClick", "OnResumeButtonClick"});
  if (input_.WasPressed(Key::C) || input_.WasPressed(Pad::Back)) {
    PressBound(world, {"OnChangeCameraButtonClick"});
  }
  if (input_.WasPressed(Key::E) || input_.WasPressed(Pad::North)) {
    // Before the first start the big start button stands for the engine.
    if (!PressBound(world, {"OnEngineStartButtonClick"})) {
      if (DashboardButton* engine = Dashboard(world, DashboardButton::Kind::Engine)) {
        // Down and up within one call make a tap, unlike the horn, which follows its key.
        engine->SetHeld(true);
        engine->SetHeld(false);
      }
    }
  }
  HoldHorn(world, input_.GetKey(Key::H) || input_.GetButton(Pad::West));
  auto* controls = world.Services().Get<VehicleControls>();
  if (controls) {
    // Drive, neutral and reverse are the lever's three positions.
    if (input_.WasPressed(Key::Enter) || input_.WasPressed(Pad::RightShoulder)) {
      // The lever's scale runs from drive at 0 through neutral at 0.5 to reverse at 1.
      controls->MoveGearLever(0.0f);
    }
    if (input_.WasPressed(Key::N)) controls->MoveGearLever(0.5f);
    if (input_.WasPressed(Key::R) || input_.WasPressed(Pad::LeftShoulder)) {
      controls->MoveGearLever(1.0f);
    }
  }
}

void DesktopShortcuts::HoldHorn(World& world, bool held) {
  // Called every frame, but acts on changes only: H held for 100 frames gives one SetHeld(true),
  // then one SetHeld(false) on release.
  if (held == hornHeld_) return;
  hornHeld_ = held;
  if (DashboardButton* horn = Dashboard(world, DashboardButton::Kind::Horn)) horn->SetHeld(held);
}

}  // namespace sb
