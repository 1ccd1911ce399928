#pragma once

#include "platform/vehicle/hold_widget.h"

namespace sb {

// An on-screen wheel turned by dragging round its centre (the steering-wheel control mode).
// Released, it turns back to the centre. Its object's rotation shows the angle.
class SteeringWheel : public HoldWidget {
 public:
  float MaxAngle = 270;     // degrees of wheel turn for full lock
  float ReturnSpeed = 540;  // degrees per second back to the centre

  float Angle() const { return angle_; }  // positive clockwise, to the right
  float Value() const { return MaxAngle > 0 ? angle_ / MaxAngle : 0.0f; }  // −1 … 1
  void SetAngle(float degrees);

 protected:
  void OnPressed(Vector2 point) override;
  void OnDragged(Vector2 point) override;
  void Update() override;

 private:
  float PointerAngle(Vector2 point) const;

  float angle_ = 0;
  float lastPointerAngle_ = 0;
};

}  // namespace sb
