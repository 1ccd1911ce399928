#pragma once

#include <string>

#include "platform/render/surface.h"

namespace sb {

// The GLSL of the 3D renderer: the lit, painted world; its shadow depth; the sky; particles.
struct WorldShaders {
  // What one world fragment program is built for.
  struct Variant {
    Surface Paint = Surface::Plain;
    int ShadowTaps = 0;  // 0 (no shadows), 1 or 4 filtered lookups
    bool Wet = false;
    bool Headlights = false;
    bool Specular = true;  // the sun's highlight (water, glass, windows and rain always have it)
    bool Lamps = true;     // lit lamps
    bool operator==(const Variant&) const = default;
  };

  static const char* const kWorldVertex;
  // The fragment program that paints `variant.Paint` only.
  static std::string WorldFragment(const Variant& variant);
  static const char* const kDepthVertex;
  static const char* const kDepthFragment;
  static const char* const kUpscaleVertex;
  static const char* const kUpscaleFragment;
  static const char* const kSkyVertex;
  static const char* const kSkyFragment;
  static const char* const kParticleVertex;
  static const char* const kParticleFragment;

 private:
  static const char* const kWorldFragmentBody;
};

}  // namespace sb
