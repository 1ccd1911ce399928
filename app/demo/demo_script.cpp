#include "app/demo/demo_script.h"

namespace sb {

DemoScript DemoScript::Default() {
  DemoScript s;
  // A first start outside the consent region shows the privacy notice; a later one passes.
  s.Add("Consent", {"Non_EEA_AgreedAndProceed", std::nullopt});
  s.Add("MainMenu", {"LoadScene", "Tutorial"});
  s.Add("Tutorial", {"LoadScene", "MainMenu"});
  s.Add("MainMenu", {"LoadScene", "GamePlay"});
  s.Add("GamePlay", {"OnPauseButtonClick", std::nullopt});
  s.Add("GamePlay", {"OnHomeButtonClick", std::nullopt});
  s.Add("MainMenu", {"Quit", std::nullopt});
  return s;
}

const DemoScript::Step* DemoScript::StepFor(const std::string& scene, std::size_t press) const {
  auto it = steps_.find(scene);
  if (it == steps_.end() || press >= it->second.size()) return nullptr;
  return &it->second[press];
}

}  // namespace sb
