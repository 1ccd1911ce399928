#pragma once

namespace sb {

// The GLSL of the 3D renderer: the lit, painted world; its shadow depth; the sky; particles.
struct WorldShaders {
  static const char* const kWorldVertex;
  static const char* const kWorldFragment;
  static const char* const kDepthVertex;
  static const char* const kDepthFragment;
  static const char* const kSkyVertex;
  static const char* const kSkyFragment;
  static const char* const kParticleVertex;
  static const char* const kParticleFragment;
};

}  // namespace sb
