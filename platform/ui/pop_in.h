#pragma once

#include "platform/engine/component.h"

namespace sb {

class GameObject;

// Grows its element into place each time it is shown: from `From` of its size to full size
// over `Seconds` of real time with an ease-out, so that a panel opened on a paused game moves
// too. Each time it is hidden, it leaves the other way over `OutSeconds`, shrinking back to
// `From` and fading out: the hidden object stays hidden for the game at once, and only the
// painter goes on drawing it while it leaves (`LeavingElements`). Needs the world's
// TweenManager; without one the element simply appears and disappears.
class PopIn : public Component {
 public:
  float From = 0.9f;
  float Seconds = 0.25f;
  float OutSeconds = 0.18f;

  // How much of it is still seen while it leaves: 1 when it starts leaving, 0 when gone.
  float Presence() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The object whose switching off hid this element: itself or the nearest parent switched off.
  GameObject* HiddenRoot();
  void Settle();

  bool leaving_ = false;
};

}  // namespace sb
