#pragma once

namespace sb::bullet_filter {

// Collision groups of our objects. Every mask holds kRay so queries can see everything they ask
// for; static geometry and static triggers only meet moving bodies.
constexpr int kRay = 1;
constexpr int kStaticSolid = 2;
constexpr int kStaticTrigger = 4;
constexpr int kBodySolid = 8;
constexpr int kBodyTrigger = 16;
constexpr int kEverything = kRay | kStaticSolid | kStaticTrigger | kBodySolid | kBodyTrigger;
constexpr int kStaticMask = kRay | kBodySolid | kBodyTrigger;

}  // namespace sb::bullet_filter
