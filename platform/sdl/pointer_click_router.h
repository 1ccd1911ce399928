#pragma once

#include <map>

#include "platform/math/vector2.h"

namespace sb {

class Button;
class Component;
class World;

// Turns pointer presses and releases on the canvas into button clicks the way a phone does: a
// button is clicked when a pointer that went down on it comes up over the same button, and
// pressable at both ends. Sliding off and letting go elsewhere cancels the press.
class PointerClickRouter {
 public:
  void Press(const World& world, int pointerId, Vector2 canvasPoint);
  // Returns the button clicked, or nullptr.
  Button* Release(const World& world, int pointerId, Vector2 canvasPoint);
  // A pointer that left the window or was cancelled clicks nothing.
  void Cancel(int pointerId);
  // Forgets presses on a button that is going away.
  void Forget(const Component& component);
  void Clear();

 private:
  // Lifts the pressed look once no pointer holds the button down.
  void Unpress(Button& button);

  std::map<int, Button*> pressed_;
};

}  // namespace sb
