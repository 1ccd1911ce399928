/*
 * Builds a level's settings by starting from the struct's defaults and overwriting what differs,
 * so changing a default in the header also changes the levels that do not set it.
 */
#include "platform/render/render_quality.h"

#include <algorithm>

namespace sb {

RenderQuality RenderQuality::ForLevel(int level) {
  RenderQuality q;
  q.Level = std::clamp(level, 0, 2);
  switch (q.Level) {
    case 0:
      q.Shadows = false;
      // No shadows, so neither a map nor lookups are asked for.
      q.ShadowMapSize = 0;
      q.ShadowTaps = 0;
      q.DrawDistance = 150;
      q.FogStart = 80;
      q.ResolutionScale = 0.6f;
      q.MaxParticles = 200;
      q.DetailCull = 0.02f;
      q.DetailDistance = 20;
      break;
    // Medium is mostly the defaults; its shadow map is redrawn every second frame.
    case 1:
      q.ShadowTaps = 1;
      q.ShadowInterval = 2;
      q.ResolutionScale = 0.6f;
      break;
    // Only level 2 gets here, because of the clamp.
    default:
      q.ShadowMapSize = 2048;
      q.ShadowRange = 70;
      q.ShadowTaps = 4;
      q.DrawDistance = 380;
      q.FogStart = 140;
      q.ResolutionScale = 1;
      q.MaxParticles = 1500;
      q.DetailCull = 0.006f;
      q.DetailDistance = 60;
      break;
  }
  return q;
}

}  // namespace sb
