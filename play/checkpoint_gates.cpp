/*
 * Each late update takes the first active checkpoint as the next one, marks it as reached, pulses
 * the gates' tint and hides the previews of reached checkpoints. Reached marks are not cleared
 * here, so they outlast the checkpoint's own active state.
 */
#include "play/checkpoint_gates.h"

#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/model_renderer.h"

namespace sb {

int CheckPointGates::NextIndex() const {
  for (std::size_t i = 0; i < CheckPoints.size(); ++i) {
    if (CheckPoints[i] && CheckPoints[i]->ActiveSelf()) return static_cast<int>(i);
  }
  return -1;
}

bool CheckPointGates::Reached(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < reached_.size() &&
         reached_[static_cast<std::size_t>(i)];
}

void CheckPointGates::LateUpdate() {
  // Growing the list keeps the marks already set, and new entries start as not reached.
  reached_.resize(CheckPoints.size(), false);
  const int next = NextIndex();
  if (next >= 0) reached_[static_cast<std::size_t>(next)] = true;
  const double t = GetWorld().GetTime().GameTime();
  // Maps the sine from −1 … 1 to 0 … 1: a sine of 0 gives 0.5, hence a glow of 1.2, midway between
  // 0.95 and 1.45.
  const float wave =
      0.5f + 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kPulseHz * t));
  const float glow = kDimmest + (kBrightest - kDimmest) * wave;
  for (std::size_t i = 0; i < CheckPoints.size(); ++i) {
    if (i < Gates.size() && Gates[i]) Gates[i]->Tint = {glow, glow, glow, 1};
    if (i < Previews.size() && Previews[i]) {
      // Before the chain starts every gate is still to come; a reached one never shows again.
      Previews[i]->SetActive(!reached_[i]);
      if (auto* look = Previews[i]->GetComponent<ModelRenderer>())
        look->Tint = {kAhead, kAhead, kAhead, 1};
    }
  }
}

}  // namespace sb
