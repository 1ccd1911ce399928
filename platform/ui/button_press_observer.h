#pragma once

#include "platform/engine/service.h"

namespace sb {

class Button;

// Hears every button press of the game, whoever made it (a pointer, a shortcut key, the
// automation protocol, the autopilot), before the button's handlers run. A run's recorder
// registers as this service.
class ButtonPressObserver : public Service {
 public:
  virtual void OnButtonPressed(Button& button) = 0;
};

}  // namespace sb
