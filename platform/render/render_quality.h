#pragma once

namespace sb {

// What each quality level (0 low, 1 medium, 2 high) costs and shows. The renderer reads the
// operating system's quality level every frame, so a change in the settings shows at once.
struct RenderQuality {
  int Level = 1;
  bool Shadows = true;
  int ShadowMapSize = 1024;  // texels on a side
  float ShadowRange = 45;    // metres around the camera's focus that cast shadows
  int ShadowTaps = 1;        // filtered lookups per pixel: softer edges at higher levels
  int ShadowInterval = 1;    // the sun's depth map is drawn every this many frames
  float DrawDistance = 220;  // metres; fog closes in before it
  float FogStart = 120;
  float ResolutionScale = 1;  // of the window's pixels the world is drawn with
  int MaxParticles = 600;     // per effect
  // Things smaller than this share of their distance (a bench far down the street) are left
  // out: they would cover a pixel or two.
  float DetailCull = 0.012f;
  // Models further than this (metres) are drawn from their coarse mesh: half the segments of
  // their curves, rounded edges as one bevel. The shadow map always takes the coarse mesh.
  float DetailDistance = 30;

  // Levels outside 0 … 2 are clamped.
  static RenderQuality ForLevel(int level);
};

}  // namespace sb
