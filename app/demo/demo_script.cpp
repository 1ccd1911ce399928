#include "app/demo/demo_script.h"

namespace sb {

DemoScript DemoScript::Default() {
  DemoScript s;
  // A first start outside the consent region shows the privacy notice; a later one passes.
  s.Add("Consent", {"Non_EEA_AgreedAndProceed", std::nullopt});
  // Main menu, first visit: Play, the bus on the stand, the passenger mode, its first level
  // (the tutorial, while it has not been played).
  s.Add("MainMenu", {"OnMainMenuPlayClick", std::nullopt});
  s.Add("MainMenu", {"OnBusSelectionPlayClick", std::nullopt});
  s.Add("MainMenu", {"OnModeSelectionClick", "0"});
  s.Add("MainMenu", {"OnPassengerLevelButtonClick", "1"});
  // The tutorial is left through its skip question and the rewarded video.
  s.Add("Tutorial", {"Show", "SkipPanel"});
  s.Add("Tutorial", {"OnSkipTutorialYesNoClick", "Yes"});
  // After the tutorial the menu opens on bus selection.
  s.Add("MainMenu", {"OnBusSelectionPlayClick", std::nullopt});
  s.Add("MainMenu", {"OnModeSelectionClick", "0"});
  s.Add("MainMenu", {"OnPassengerLevelButtonClick", "1"});
  s.Add("GamePlay", {"OnPauseButtonClick", std::nullopt});
  s.Add("GamePlay", {"OnHomeButtonClick", std::nullopt});
  // Back from the level: leave through the exit popup, whose "YES" opens after 5 s.
  s.Add("MainMenu", {"OnExitButtonClick", std::nullopt});
  s.Add("MainMenu", {"OnExitYesNoButtonClick", "Yes"});
  return s;
}

const DemoScript::Step* DemoScript::StepFor(const std::string& scene, std::size_t press) const {
  auto it = steps_.find(scene);
  if (it == steps_.end() || press >= it->second.size()) return nullptr;
  return &it->second[press];
}

}  // namespace sb
