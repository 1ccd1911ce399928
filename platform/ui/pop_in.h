#pragma once

#include "platform/engine/component.h"

namespace sb {

// Grows its element into place each time it is shown: from `From` of its size to full size
// over `Seconds` of real time with an ease-out, so that a panel opened on a paused game moves
// too. Needs the world's TweenManager; without one the element simply appears.
class PopIn : public Component {
 public:
  float From = 0.9f;
  float Seconds = 0.25f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sb
