// BulletPhysics: moving bodies, their compounds and settings, and poses in and out of the step.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_convert.h"
#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_physics_impl.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sb {

namespace bf = bullet_filter;
using bullet_detail::ColliderWorldTransform;
using bullet_detail::ObjectWorldTransform;

void BulletPhysics::Impl::AddRigidbody(Rigidbody& rb) {
  if (bodyIndex_.count(&rb)) return;
  if (rb.PhysicsId() == 0) rb.SetPhysicsId(nextId_++);
  auto rec = std::make_unique<BodyRecord>();
  rec->rb = &rb;
  rec->id = rb.PhysicsId();
  rec->node.body = rec.get();
  bodyIndex_[&rb] = rec.get();
  InsertById(bodies_, std::move(rec));
  attachmentsDirty_ = structureDirty_ = true;
}

void BulletPhysics::Impl::RemoveRigidbody(Rigidbody& rb) {
  auto it = bodyIndex_.find(&rb);
  if (it == bodyIndex_.end()) return;
  BodyRecord& rec = *it->second;
  for (auto& c : colliders_) {
    if (c->body == &rec) {
      Unbuild(*c);
      c->body = nullptr;
      c->resolved = false;
    }
  }
  for (auto& v : vehicles_) {
    if (v->Body == rec.body.get()) DetachVehicle(*v);
  }
  RemoveBody(rec);
  bodyIndex_.erase(it);
  std::erase_if(bodies_, [&](const auto& p) { return p.get() == &rec; });
  attachmentsDirty_ = structureDirty_ = true;
}

void BulletPhysics::Impl::RefreshChildTransforms(BodyRecord& b) {
  // Worked out only for a collider below the body's object: most bodies have none.
  std::optional<btTransform> bodyInverse;
  for (ColliderRecord* c : b.solids) {
    const bool own = &c->collider->Object() == &b.rb->Object();
    if (!own && !bodyInverse) bodyInverse = ObjectWorldTransform(b.rb->Object()).inverse();
    const btTransform t =
        own ? btTransform(btQuaternion::getIdentity(),
                          ToBullet(Vector3::Scale(c->collider->Center, c->params.scale)))
            : *bodyInverse * ColliderWorldTransform(*c->collider);
    if (!(t == c->childTransform)) {
      c->childTransform = t;
      b.compoundDirty = true;
    }
  }
}

void BulletPhysics::Impl::RebuildBody(BodyRecord& b) {
  if (b.inWorld) {
    world_.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
  for (ColliderRecord* c : b.solids) compound->addChildShape(c->childTransform, c->shape.get());
  btCollisionShape* shape = compound.get();
  // One collider at the body's origin: its shape alone is cheaper to collide than a compound.
  if (b.solids.size() == 1 && b.solids.front()->childTransform == btTransform::getIdentity()) {
    shape = b.solids.front()->shape.get();
  }
  if (b.solids.empty()) {
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.1f);
    shape = b.placeholder.get();
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.node);
    const btTransform t = ObjectWorldTransform(b.rb->Object());
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.writtenPosition = b.rb->GetTransform().Position();
    b.writtenRotation = b.rb->GetTransform().Rotation();
  } else {
    b.body->setCollisionShape(shape);
  }
  b.compound = std::move(compound);
  b.compoundDirty = false;
  b.mass = -1;  // mass properties follow the new shape
}

void BulletPhysics::Impl::ApplySettings(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  const float mass = rb.Mass > 0 ? rb.Mass : 1e-3f;
  const Vector3 freeze{rb.FreezeRotationX ? 0.f : 1.f, rb.FreezeRotationY ? 0.f : 1.f,
                       rb.FreezeRotationZ ? 0.f : 1.f};
  const bool changed = !b.inWorld || b.mass != mass || b.kinematic != rb.IsKinematic;
  if (changed) {
    if (b.inWorld) world_.removeRigidBody(b.body.get());
    b.inWorld = false;
    btRigidBody& body = *b.body;
    const bool wasKinematic = b.kinematic;
    b.mass = mass;
    b.kinematic = rb.IsKinematic;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
      btVector3 inertia(0, 0, 0);
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
    }
    body.setCollisionFlags(flags);
    b.placePending = true;
    if (b.kinematic != wasKinematic || b.kinematic) {
      // Frozen, or released from a freeze: it starts at rest.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      rb.StoreSimulatedVelocity({}, {});
      if (!b.kinematic) PlaceBodyAtTransform(b);
    }
    body.updateInertiaTensor();
    const int group = b.kinematic ? bf::kKinematicSolid : bf::kBodySolid;
    const int mask = b.solids.empty() ? 0 : b.kinematic ? bf::kKinematicMask : bf::kEverything;
    world_.addRigidBody(&body, group, mask);
    b.inWorld = true;
    body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
    b.gravity = !rb.UseGravity;  // forces the gravity below
  }
  if (b.gravity != rb.UseGravity) {
    b.gravity = rb.UseGravity;
    ApplyGravity(b);
  }
  if (!(b.freeze == freeze)) {
    b.freeze = freeze;
    b.body->setAngularFactor(ToBullet(freeze));
  }
  if (b.drag != rb.Drag || b.angularDrag != rb.AngularDrag) {
    b.drag = rb.Drag;
    b.angularDrag = rb.AngularDrag;
    b.body->setDamping(std::clamp(rb.Drag, 0.0f, 1.0f), std::clamp(rb.AngularDrag, 0.0f, 1.0f));
  }
}

void BulletPhysics::Impl::ApplyGravity(BodyRecord& b) {
  btRigidBody& body = *b.body;
  if (b.gravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world_.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

void BulletPhysics::Impl::RemoveBody(BodyRecord& b) {
  if (b.inWorld) world_.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void BulletPhysics::Impl::PlaceBodyAtTransform(BodyRecord& b) {
  const Transform& t = b.rb->GetTransform();
  const Vector3 from = b.writtenPosition;
  b.writtenPosition = t.Position();
  b.writtenRotation = t.Rotation();
  const btTransform bt = ToBullet(b.writtenPosition, b.writtenRotation);
  b.body->setWorldTransform(bt);
  b.body->setInterpolationWorldTransform(bt);
  if (!b.inWorld) return;
  if (b.kinematic) world_.KinematicPlaced(b.body.get());
  if (b.kinematic && !b.placePending) {
    PlaceKinematicBounds(b, ToBullet(b.writtenPosition - from));
  } else {
    world_.updateSingleAabb(b.body.get());
  }
}

// The broadphase collides a body with the whole static tree each time it leaves the bounds kept
// for it, which its own margin of 5 cm makes every step for a car on the move: most of what the
// town's traffic cost. A moving kinematic body is therefore given bounds that reach the
// distance of kLookAheadSteps steps ahead along its motion, and kept there until it leaves them.
// The pairs found are the same or more (Bullet keeps a pair while the bounds overlap, and the
// narrow phase decides contact), so what touches what does not change.
void BulletPhysics::Impl::PlaceKinematicBounds(BodyRecord& b, const btVector3& step) {
  btRigidBody& body = *b.body;
  btVector3 lo, hi;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  auto* proxy = static_cast<btDbvtProxy*>(body.getBroadphaseHandle());
  if (proxy && proxy->leaf && proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) return;
  // A jump (a car put back at the start of its lane) is a teleport, not a motion to foresee.
  const btVector3 ahead =
      step.length2() < kLongestStep * kLongestStep ? step * kLookAheadSteps : btVector3(0, 0, 0);
  for (int axis = 0; axis < 3; ++axis) {
    if (ahead[axis] < 0) lo[axis] += ahead[axis];
    if (ahead[axis] > 0) hi[axis] += ahead[axis];
  }
  broadphase_.setAabb(body.getBroadphaseHandle(), lo, hi, &dispatcher_);
}

void BulletPhysics::Impl::SyncPoses() {
  for (auto& b : bodies_) {
    if (!b->body) continue;
    const Transform& t = b->rb->GetTransform();
    const bool moved =
        !(t.Position() == b->writtenPosition) || !(t.Rotation() == b->writtenRotation);
    if (b->kinematic) {
      // Bullet refreshes the bounds of every kinematic body in the step itself, so one that
      // stands still (a car at a red light) needs nothing from us.
      if (moved || b->placePending) PlaceBodyAtTransform(*b);
      b->placePending = false;
      continue;
    }
    if (moved) {
      PlaceBodyAtTransform(*b);
      b->body->activate(true);
    }
  }
  auto place = [&](ColliderRecord& c) {
    if (!c.object) return;
    if (!c.body) {
      if (!c.watched && !c.stale) return;
      if (!c.stale && bullet_detail::PoseHolds(c)) return;
      bullet_detail::RecordPose(c);
      c.stale = false;
    }
    const btTransform t = ColliderWorldTransform(*c.collider);
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    world_.updateSingleAabb(c.object.get());
    if (c.object->isKinematicObject()) world_.KinematicPlaced(c.object.get());
  };
  if (syncEveryPose_) {
    for (auto& c : colliders_) place(*c);
    syncEveryPose_ = false;
    return;
  }
  // The triggers of moving bodies follow them; static geometry only in this step's slice.
  for (ColliderRecord* c : onBodies_) place(*c);
  for (ColliderRecord* c : watched_) {
    if (!c->body) place(*c);
  }
}

void BulletPhysics::Impl::ApplyBodyRequests() {
  for (auto& b : bodies_) {
    Rigidbody::Requests r = b->rb->TakeRequests();
    if (!b->body || b->kinematic) continue;
    bool wake = false;
    if (r.SetVelocity) {
      b->body->setLinearVelocity(ToBullet(b->rb->Velocity()));
      wake = true;
    }
    if (r.SetAngularVelocity) {
      b->body->setAngularVelocity(ToBullet(b->rb->AngularVelocity()));
      wake = true;
    }
    if (!(r.Impulse == Vector3::Zero())) {
      b->body->applyCentralImpulse(ToBullet(r.Impulse));
      wake = true;
    }
    if (wake) b->body->activate(true);
  }
}

void BulletPhysics::Impl::WriteBack() {
  for (auto& b : bodies_) {
    if (!b->body || b->kinematic) continue;
    const btTransform& t = b->body->getWorldTransform();
    Transform& tr = b->rb->GetTransform();
    tr.SetPositionAndRotation(FromBullet(t.getOrigin()), FromBullet(t.getRotation()));
    b->writtenPosition = tr.Position();
    b->writtenRotation = tr.Rotation();
    b->rb->StoreSimulatedVelocity(FromBullet(b->body->getLinearVelocity()),
                                  FromBullet(b->body->getAngularVelocity()));
  }
}

}  // namespace sb
