/*
 * Answers queries about a button's bindings and runs them when it is clicked.
 */
#include "platform/ui/button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button_press_observer.h"

namespace sb {

void Button::BindShow(GameObject& target) {
  GameObject* t = &target;
  // The name is read now, so renaming the object later does not change the recorded argument.
  Bind("Show", target.Name(), [t] { t->SetActive(true); });
}

bool Button::IsBoundTo(std::string_view operation) const {
  for (const auto& b : bindings_) {
    if (b.Operation == operation) return true;
  }
  return false;
}

bool Button::IsBoundTo(std::string_view operation, std::string_view argument) const {
  for (const auto& b : bindings_) {
    if (b.Operation == operation && b.Argument == argument) return true;
  }
  return false;
}

void Button::Click() {
  // The observer is optional and is told even when the button has no handlers.
  if (auto* observer = GetWorld().Services().Get<ButtonPressObserver>()) {
    observer->OnButtonPressed(*this);
  }
  // A handler may rebind or destroy buttons; run over a copy.
  const std::vector<Binding> calls = bindings_;
  for (const auto& b : calls) {
    // A binding may carry just a name, with an empty call.
    if (b.Call) b.Call();
  }
}

}  // namespace sb
