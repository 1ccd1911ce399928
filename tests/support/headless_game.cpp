/*
 * Builds the game from merged settings and gives tests short ways into its world. Store and Os
 * look up that world's services, and Run steps it in frames of kFrame. Press and CanPress share
 * one button search, so CanPress answers without failing the test where Press would fail it.
 */
#include "tests/support/headless_game.h"

#include <gtest/gtest.h>

#include "app/automation/button_finder.h"
#include "app/automation/object_path.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"

namespace sb::test {
namespace {

GameComposition::Options Options(const nlohmann::json& defaults, const nlohmann::json& overrides) {
  GameComposition::Options options;
  options.InMemoryStore = true;
  nlohmann::json all = {{"app.identifier", "com.studio.schoolbus"},
                        {"links.privacy", "https://www.example.com/privacy"}};
  // Later updates win key by key: an "app.identifier" in overrides replaces one in defaults. A
  // nested object is replaced whole, not merged.
  all.update(defaults);
  all.update(overrides);
  options.Settings = std::move(all);
  return options;
}

}  // namespace

HeadlessGame::HeadlessGame(const nlohmann::json& defaults, const nlohmann::json& overrides)
    : game_(Options(defaults, overrides)) {}

KeyValueStore& HeadlessGame::Store() {
  return *GetWorld().Services().Get<KeyValueStore>();
}

HeadlessOperatingSystem& HeadlessGame::Os() {
  return static_cast<HeadlessOperatingSystem&>(*GetWorld().Services().Get<OperatingSystem>());
}

double HeadlessGame::RealTime() {
  return GetWorld().GetTime().RealTime();
}

void HeadlessGame::Run(double seconds) {
  // The small allowance absorbs rounding: if sixty frames of 1/60 add up to a hair under 1, Run(1)
  // must not play a sixty-first.
  const double end = RealTime() + seconds - 1e-9;
  while (RealTime() < end) GetWorld().Frame(kFrame);
}

GameObject* HeadlessGame::Find(const std::string& path) {
  return ObjectPath::Find(GetWorld(), path);
}

bool HeadlessGame::Press(const std::string& operation, const std::optional<std::string>& argument) {
  Button* button = ButtonFinder::TopmostPressable(GetWorld(), operation, argument);
  EXPECT_NE(button, nullptr) << "no pressable button for " << operation << " "
                             << argument.value_or("");
  // EXPECT_NE records the failure but lets the code go on, so null must be stopped here.
  if (!button) return false;
  button->Click();
  return true;
}

bool HeadlessGame::CanPress(const std::string& operation,
                            const std::optional<std::string>& argument) {
  return ButtonFinder::TopmostPressable(GetWorld(), operation, argument) != nullptr;
}

}  // namespace sb::test
