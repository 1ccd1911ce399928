#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace sb {

// An on-screen control that acts while a pointer holds it (pedals, steer buttons, the steering
// wheel, the horn). The vehicle controls route pointer presses to it through the interface
// model; scripts and the automation protocol may hold it directly.
class HoldWidget : public Component {
 public:
  bool IsHeld() const { return held_; }
  // Holding by hand, as a press on the widget's centre would.
  void SetHeld(bool held);

  // Pointer routing, in canvas reference pixels.
  void Press(Vector2 point);
  void Drag(Vector2 point) { OnDragged(point); }
  void Release();

 protected:
  virtual void OnPressed(Vector2 /*point*/) {}
  virtual void OnDragged(Vector2 /*point*/) {}
  virtual void OnReleased() {}
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool held_ = false;
};

}  // namespace sb
