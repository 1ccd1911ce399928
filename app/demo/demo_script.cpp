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
  // The level: start the engine once the opening has shown the button, pause and resume, then
  // let the clock run out, decline the extra-time video and go home from the time-up panel.
  s.Add("GamePlay", {"OnEngineStartButtonClick", std::nullopt});
  s.Add("GamePlay", {"OnPauseButtonClick", std::nullopt});
  s.Add("GamePlay", {"OnResumeButtonClick", std::nullopt});
  s.Add("GamePlay", {"OnSkipRewardedInterClick", std::nullopt});
  s.Add("GamePlay", {"OnHomeButtonClick", std::nullopt});
  // Back from the level: pass the returning player's video offer, then leave through the exit
  // popup, whose "YES" opens after 5 s.
  s.Add("MainMenu", {"OnSkipRewardedInterClick", std::nullopt});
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
