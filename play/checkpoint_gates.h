#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace sb {

class GameObject;
class ModelRenderer;

// How a parking level's checkpoint chain looks. The rules keep only the next checkpoint
// active; this makes that gate glow and pulse, stands a faint gate where each later one will
// appear, so the route reads ahead, and lets passed gates go with their checkpoints.
class CheckPointGates : public Component {
 public:
  static constexpr float kPulseHz = 1.2f;
  static constexpr float kBrightest = 1.45f;  // tint of the next gate at the top of its pulse
  static constexpr float kDimmest = 0.95f;
  static constexpr float kAhead = 0.35f;  // tint of a gate still to come

  std::vector<GameObject*> CheckPoints;  // in driving order, as the level's data has them
  std::vector<ModelRenderer*> Gates;     // each checkpoint's own gate, pulsing while next
  std::vector<GameObject*> Previews;     // a faint gate beside each, shown until it is next

  // The checkpoint the rules have made next, or −1 before the chain starts and after its end.
  int NextIndex() const;
  // Whether checkpoint `i` has been next already (passed, or next now).
  bool Reached(int i) const;

 protected:
  void LateUpdate() override;

 private:
  std::vector<bool> reached_;
};

}  // namespace sb
