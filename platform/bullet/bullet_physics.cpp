/*
 * Drives one Bullet world through Impl, to which the public methods forward. A step carries the
 * engine's structure, poses, requests and vehicle inputs into Bullet, simulates, then writes the
 * results back and delivers the triggers. SyncAll does the carrying at once and for everything,
 * where a step looks at static colliders a slice at a time.
 */
#include "platform/bullet/bullet_physics.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_convert.h"
#include "platform/bullet/bullet_physics_impl.h"
#include "platform/bullet/bullet_vehicle.h"

namespace sb {

BulletPhysics::Impl::Impl() {
  world_.setGravity(btVector3(0, -9.81f, 0));
  // Static geometry never moves by itself; we refresh its bounds when we move it.
  world_.setForceUpdateAllAabbs(false);
}

BulletPhysics::Impl::~Impl() {
  // Vehicles go before the bodies they are built on, and all of it leaves while world_ still
  // exists.
  for (auto& v : vehicles_) DetachVehicle(*v);
  for (auto& c : colliders_) RemoveObject(*c);
  for (auto& b : bodies_) RemoveBody(*b);
}

void BulletPhysics::Impl::Step(double dt) {
  WatchStatics();
  SyncStructure();
  SyncPoses();
  // The marks last for one step: both sync passes have run by now, and the next WatchStatics
  // starts from an empty list.
  for (ColliderRecord* c : watched_) c->watched = false;
  watched_.clear();
  ApplyBodyRequests();
  AttachVehicles();
  ApplyVehicleInputs(static_cast<float>(dt));
  // With a maximum of 0 substeps Bullet advances once by exactly dt, instead of splitting time
  // into fixed steps of its own, so the caller sets the step size.
  world_.stepSimulation(static_cast<btScalar>(dt), 0);
  WriteBack();
  DeliverTriggers(FindOverlaps());
}

void BulletPhysics::Impl::SyncAll() {
  // Everything is marked first, so the two sync passes below skip nothing as unchanged.
  for (auto& c : colliders_) c->stale = true;
  structureDirty_ = syncEveryPose_ = true;
  for (auto& b : bodies_) b->placePending = true;
  SyncStructure();
  SyncPoses();
  for (auto& b : bodies_) {
    // A record may have no Bullet body yet, and kinematic ones are left out of this placement.
    if (b->body && !b->kinematic) PlaceBodyAtTransform(*b);
  }
}

// Static geometry is looked at a slice per step, so a level of hundreds of blocks costs little;
// a block whose fields or own pose change follows within a few steps.
void BulletPhysics::Impl::WatchStatics() {
  const std::size_t n = colliders_.size();
  const std::size_t count = std::min(n, kStaticSweep);
  for (std::size_t i = 0; i < count; ++i) {
    // The slice wraps around. With 10 colliders, a slice of 4 and sweep_ at 8, it takes 8, 9, 0
    // and 1, and the next step starts at 2. The modulo also brings sweep_ back in range after
    // colliders were removed.
    ColliderRecord* c = colliders_[(sweep_ + i) % n].get();
    c->watched = true;
    watched_.push_back(c);
  }
  // With no colliders the modulo would divide by zero.
  sweep_ = n ? (sweep_ + count) % n : 0;
}

void BulletPhysics::Impl::SetGravity(Vector3 g) {
  world_.setGravity(ToBullet(g));
  // Bullet bodies hold a gravity of their own, so existing ones are updated one by one.
  for (auto& b : bodies_) {
    if (b->body) ApplyGravity(*b);
  }
}

Vector3 BulletPhysics::Impl::Gravity() const {
  return FromBullet(world_.getGravity());
}

BulletPhysics::BulletPhysics() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as destroying impl_ requires.
BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::AddCollider(Collider& collider) {
  impl_->AddCollider(collider);
}
void BulletPhysics::RemoveCollider(Collider& collider) {
  impl_->RemoveCollider(collider);
}
void BulletPhysics::AddRigidbody(Rigidbody& body) {
  impl_->AddRigidbody(body);
}
void BulletPhysics::RemoveRigidbody(Rigidbody& body) {
  impl_->RemoveRigidbody(body);
}

std::optional<RaycastHit> BulletPhysics::Raycast(Vector3 origin, Vector3 direction,
                                                 float maxDistance) {
  auto hits = impl_->Cast(origin, direction, maxDistance, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> BulletPhysics::RaycastAll(Vector3 origin, Vector3 direction,
                                                  float maxDistance) {
  return impl_->Cast(origin, direction, maxDistance, true);
}

std::unique_ptr<VehicleBody> BulletPhysics::CreateVehicle(Rigidbody& chassis,
                                                          const VehicleSetup& setup) {
  // The caller owns the returned object, which wraps what AddVehicle hands back.
  return std::make_unique<BulletVehicle>(impl_->AddVehicle(chassis, setup));
}

void BulletPhysics::SetGravity(Vector3 gravity) {
  impl_->SetGravity(gravity);
}
Vector3 BulletPhysics::Gravity() const {
  return impl_->Gravity();
}
void BulletPhysics::SyncTransforms() {
  impl_->SyncAll();
}
void BulletPhysics::Step(double dt) {
  impl_->Step(dt);
}
void BulletPhysics::OnWorldShutdown(World& /*world*/) {
  impl_->BeginShutdown();
}
int BulletPhysics::BulletObjectCount() const {
  return impl_->ObjectCount();
}

}  // namespace sb
