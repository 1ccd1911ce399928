#include "app/autopilot/body_colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace sb {
namespace {

// Room for a pose the physics has not taken up yet and for its margins round a shape.
constexpr float kSlack = 1;
// How far inside a box a ray must start to be sure it starts inside.
constexpr float kInside = 0.01f;

void Gather(const GameObject& o, bool carried, std::vector<const Collider*>& out) {
  carried = carried || o.GetComponent<Rigidbody>();
  if (carried) {
    for (const Collider* c : o.GetComponents<Collider>()) out.push_back(c);
  }
  for (const auto& child : o.Children()) Gather(*child, carried, out);
}

// The distance from `point` to the segment from `origin` along the unit `direction`.
float DistanceToRay(Vector3 point, Vector3 origin, Vector3 direction, float length) {
  const float along = std::clamp(Vector3::Dot(point - origin, direction), 0.0f, length);
  return Vector3::Distance(point, origin + direction * along);
}

bool StartsInside(const BoxCollider& box, Vector3 origin) {
  const Vector3 local = box.GetTransform().InverseTransformPoint(origin) - box.Center;
  const Vector3 half = box.Size * 0.5f;
  return std::fabs(local.x) < std::fabs(half.x) - kInside &&
         std::fabs(local.y) < std::fabs(half.y) - kInside &&
         std::fabs(local.z) < std::fabs(half.z) - kInside;
}

}  // namespace

void BodyColliders::Refresh(const World& world) {
  if (world_ == &world && version_ == world.HierarchyVersion()) return;
  colliders_.clear();
  for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
    for (const auto& root : *roots) Gather(*root, false, colliders_);
  }
  world_ = &world;
  version_ = world.HierarchyVersion();
}

bool BodyColliders::MayMeet(const World& world, Vector3 origin, Vector3 direction, float length) {
  Refresh(world);
  for (const Collider* c : colliders_) {
    // A collider that is off is not in the physics world; a trigger holds nothing up.
    if (!c->IsActiveAndEnabled() || c->IsTrigger) continue;
    if (c->GetShape() != Collider::Shape::Box) return true;
    const auto& box = static_cast<const BoxCollider&>(*c);
    const Transform& t = box.GetTransform();
    const Vector3 scale = t.LossyScale();
    const float radius = 0.5f * Vector3::Scale(box.Size, scale).Magnitude() + kSlack;
    // Cheaply first: the object's origin, the box's centre no further from it than this.
    const float offset = Vector3::Scale(box.Center, scale).Magnitude();
    if (DistanceToRay(t.Position(), origin, direction, length) > radius + offset) continue;
    if (DistanceToRay(t.TransformPoint(box.Center), origin, direction, length) > radius) continue;
    if (StartsInside(box, origin)) continue;
    return true;
  }
  return false;
}

}  // namespace sb
