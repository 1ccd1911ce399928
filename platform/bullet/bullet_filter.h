#pragma once

namespace sb::bullet_filter {

// Collision groups of our objects. Every mask holds kRay so queries can see everything they ask
// for; static geometry and static triggers only meet moving bodies. A kinematic body is pushed by
// nothing, so its solid meets only dynamic bodies and triggers: contacts with static geometry or
// another kinematic body would be worked out every step to no effect.
constexpr int kRay = 1;
constexpr int kStaticSolid = 2;
constexpr int kStaticTrigger = 4;
constexpr int kBodySolid = 8;  // a dynamic body's solid colliders
constexpr int kBodyTrigger = 16;
constexpr int kKinematicSolid = 32;
constexpr int kSolids = kStaticSolid | kBodySolid | kKinematicSolid;
constexpr int kEverything =
    kRay | kStaticSolid | kStaticTrigger | kBodySolid | kBodyTrigger | kKinematicSolid;
constexpr int kStaticMask = kRay | kBodySolid | kBodyTrigger | kKinematicSolid;
constexpr int kKinematicMask = kRay | kStaticTrigger | kBodySolid | kBodyTrigger;

}  // namespace sb::bullet_filter
