#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sb {

class GameObject;

// A pressable element. Each press handler records the name of the operation it is bound to and
// its argument, so a driver can press "the button bound to OnPauseButtonClick".
class Button final : public Component {
 public:
  struct Binding {
    std::string Operation;
    std::string Argument;
    std::function<void()> Call;
  };

  bool Interactable = true;

  void Bind(std::string operation, std::function<void()> call) {
    Bind(std::move(operation), "", std::move(call));
  }
  void Bind(std::string operation, std::string argument, std::function<void()> call) {
    bindings_.push_back({std::move(operation), std::move(argument), std::move(call)});
  }
  // A binding of the scene that only shows an object.
  void BindShow(GameObject& target);
  void ClearBindings() { bindings_.clear(); }
  const std::vector<Binding>& Bindings() const { return bindings_; }
  bool IsBoundTo(std::string_view operation) const;
  bool IsBoundTo(std::string_view operation, std::string_view argument) const;

  // Runs every handler in order, as a press does. Pressability is the caller's concern
  // (see UiRaycaster::CanPress).
  void Click();

  // Held down by a pointer that went down on it, for the pressed look.
  bool IsPressed() const { return pressed_; }
  void SetPressed(bool pressed) { pressed_ = pressed; }

 private:
  std::vector<Binding> bindings_;
  bool pressed_ = false;
};

}  // namespace sb
