#pragma once

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/math/color.h"

namespace sb {

// A share from 0 to 1; anything not a number (a broken content value) counts as none.
inline float Finite01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// A colour as the interface draws it: each channel kept within 0..1, the colour channels
// multiplied by `keep` (1 - how much it is darkened) and its alpha by `alpha`.
inline ImU32 ImColourOf(Color c, float keep = 1, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32(
      {Finite01(c.r) * keep, Finite01(c.g) * keep, Finite01(c.b) * keep, Finite01(c.a) * alpha});
}

}  // namespace sb
