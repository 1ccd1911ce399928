/*
 * Finds the nearest solid a wheel's ray meets, for btRaycastVehicle. castRay asks FindCandidates
 * for the objects near the ray, tests them exactly and reports the closest. Within a step, after
 * ShareWalks, the first ray gathers one region round the vehicle's wheels and later rays reuse it;
 * outside a step, or when the region does not cover a ray, the broadphase is walked for that ray.
 */
#include "platform/bullet/bullet_wheel_raycaster.h"

#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_step_world.h"
#include "platform/bullet/shape_ray_test.h"

namespace sb {

namespace bf = bullet_filter;

void BulletWheelRaycaster::ShareWalks(const btRaycastVehicle& vehicle,
                                      const BulletStepWorld& world) {
  vehicle_ = &vehicle;
  stepWorld_ = &world;
  // Null when the broadphase is of another type, and then FindCandidates walks it for each ray.
  broadphase_ = dynamic_cast<const btDbvtBroadphase*>(world_.getBroadphase());
  regionValid_ = false;
}

void BulletWheelRaycaster::GatherRegion() {
  // btRaycastVehicle::updateVehicle places every wheel (updateWheelTransform) before it casts
  // the first ray, and casts each from its hard point along its direction, rest length and
  // radius long: all of this step's rays are known at its first.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 hi = -lo;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const btWheelInfo& wheel = vehicle_->getWheelInfo(i);
    const btVector3& from = wheel.m_raycastInfo.m_hardPointWS;
    const btVector3 to = from + wheel.m_raycastInfo.m_wheelDirectionWS *
                                    (wheel.getSuspensionRestLength() + wheel.m_wheelsRadius);
    lo.setMin(from);
    lo.setMin(to);
    hi.setMax(from);
    hi.setMax(to);
  }
  const btVector3 room(2 * BroadphaseRegion::kMargin, 2 * BroadphaseRegion::kMargin,
                       2 * BroadphaseRegion::kMargin);
  region_.Gather(*broadphase_, lo - room, hi + room, bf::kSolids, &chassis_);
}

void BulletWheelRaycaster::FindCandidates(const btVector3& from, const btVector3& to) {
  if (vehicle_ && broadphase_ && stepWorld_->InStep()) {
    // The step count tells a region gathered in an earlier step from this one's; bodies may have
    // moved since.
    if (!regionValid_ || regionStep_ != stepWorld_->StepCount()) {
      GatherRegion();
      regionStep_ = stepWorld_->StepCount();
      regionValid_ = true;
    }
    if (region_.Covers(from, to)) {
      region_.Candidates(from, to, candidates_);
      return;
    }
  }
  ShapeRayTest::Candidates(world_, from, to, bf::kSolids, &chassis_, candidates_);
}

void* BulletWheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                    btVehicleRaycasterResult& result) {
  // A ray without length has no direction, and BroadphaseRay would divide by zero.
  if ((to - from).fuzzyZero()) return nullptr;
  const btRigidBody* hitBody = nullptr;
  ShapeRayHit best;
  FindCandidates(from, to);
  for (const btCollisionObject* object : candidates_) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body || !body->hasContactResponse()) continue;
    // Starting from the best so far makes Cast write only nearer hits: with 0.6 held, 0.8 is
    // ignored and 0.4 taken.
    ShapeRayHit hit = best;
    ShapeRayTest::Cast(*object, *object->getCollisionShape(), object->getWorldTransform(), from, to,
                       hit);
    if (hit.Closer(best)) {
      best = hit;
      hitBody = body;
    }
  }
  // Null tells btRaycastVehicle that the wheel has nothing under it; `result` is left as it was.
  if (!hitBody) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, best.fraction);
  result.m_hitNormalInWorld = best.normal.normalized();
  result.m_distFraction = best.fraction;
  return const_cast<btRigidBody*>(hitBody);
}

}  // namespace sb
