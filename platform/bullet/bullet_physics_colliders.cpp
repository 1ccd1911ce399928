// BulletPhysics: colliders, the body each belongs to, their shapes and their own objects.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_convert.h"
#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_physics_impl.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"

namespace sb {

namespace bf = bullet_filter;

namespace bullet_detail {

// Packs the dimensions into one vector so that any edit to them shows up as an unequal
// ShapeParams::size. Whatever is not a Box is cast to CapsuleCollider, so a further shape needs
// its own branch here and in MakeShape.
Vector3 SizeOf(const Collider& c) {
  if (c.GetShape() == Collider::Shape::Box) return static_cast<const BoxCollider&>(c).Size;
  const auto& cap = static_cast<const CapsuleCollider&>(c);
  return {cap.Radius, cap.Height, static_cast<float>(cap.Direction)};
}

LocalPose PoseOf(const Collider& c) {
  const Transform& t = c.GetTransform();
  return {c.Object().Parent(), t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

// When the version differs but the pose turns out equal, the new version is stored, so the next
// call ends at the first test. On a real difference the record stays as it was, and the answer
// remains false until RecordPose runs.
bool PoseHolds(ColliderRecord& c) {
  const std::uint64_t version = c.collider->GetTransform().LocalVersion();
  if (version == c.poseVersion) return true;
  if (!(PoseOf(*c.collider) == c.pose)) return false;
  c.poseVersion = version;
  return true;
}

void RecordPose(ColliderRecord& c) {
  c.pose = PoseOf(*c.collider);
  c.poseVersion = c.collider->GetTransform().LocalVersion();
}

// The offset is scaled but not yet turned; multiplying it on the right applies the object's
// rotation to it. With Center (1,0,0), scale 2 and an object at x = 10 turned 180 degrees about y,
// the offset (2,0,0) points back and the collider sits at x = 8.
btTransform ColliderWorldTransform(const Collider& c) {
  const Transform& t = c.GetTransform();
  const Vector3 offset = Vector3::Scale(c.Center, t.LossyScale());
  return ToBullet(t.Position(), t.Rotation()) *
         btTransform(btQuaternion::getIdentity(), ToBullet(offset));
}

btTransform ObjectWorldTransform(const GameObject& o) {
  const Transform& t = o.GetTransform();
  return ToBullet(t.Position(), t.Rotation());
}

}  // namespace bullet_detail

namespace {

using bullet_detail::PoseOf;
using bullet_detail::ShapeParams;
using bullet_detail::SizeOf;

ShapeParams ParamsOf(const Collider& c) {
  ShapeParams p;
  p.kind = c.GetShape();
  p.trigger = c.IsTrigger;
  p.center = c.Center;
  p.size = SizeOf(c);
  p.scale = c.GetTransform().LossyScale();
  return p;
}

Vector3 Abs(Vector3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) {
  const Vector3 s = Abs(p.scale);
  if (p.kind == Collider::Shape::Box) {
    const Vector3 half = Abs(Vector3::Scale(p.size, s)) * 0.5f;
    auto box = std::make_unique<btBoxShape>(ToBullet(half));
    // Keep the margin inside small boxes, or they would grow.
    const float smallest = std::min({half.x, half.y, half.z});
    // A half extent of 0.02 gives a margin of 0.02, and a flat box with a zero edge still gets
    // 0.001.
    if (smallest < 0.04f) box->setMargin(std::max(smallest, 0.001f));
    return box;
  }
  const int axis = std::clamp(static_cast<int>(p.size.z), 0, 2);
  const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
  const float across = axis == 0   ? std::max(s.y, s.z)
                       : axis == 1 ? std::max(s.x, s.z)
                                   : std::max(s.x, s.y);
  const float radius = std::max(std::fabs(p.size.x) * across, 0.001f);
  // Bullet wants the length between the cap centres, without the caps. On axis 1 with radius 0.5,
  // height 2 and scale (1,2,1), this is 2 * 2 - 2 * 0.5 = 3. A height below the diameter gives 0,
  // which leaves a sphere.
  const float cylinder = std::max(std::fabs(p.size.y) * along - 2 * radius, 0.0f);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

}  // namespace

using bullet_detail::ColliderWorldTransform;

// Only registers the collider; its shape and Bullet object are made in the next SyncStructure. The
// id stays on the collider, so one that is removed and added again keeps its place in the id
// order. Records are held by pointer, so the raw pointers in the indexes survive shifts of the
// list.
void BulletPhysics::Impl::AddCollider(Collider& c) {
  if (colliderIndex_.count(&c)) return;
  if (c.PhysicsId() == 0) c.SetPhysicsId(nextId_++);
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->id = c.PhysicsId();
  rec->node.collider = rec.get();
  colliderIndex_[&c] = rec.get();
  idIndex_[rec->id] = rec.get();
  InsertById(colliders_, std::move(rec));
  structureDirty_ = true;
}

void BulletPhysics::Impl::RemoveCollider(Collider& c) {
  auto it = colliderIndex_.find(&c);
  if (it == colliderIndex_.end()) return;
  ColliderRecord& rec = *it->second;
  if (!shuttingDown_) DeliverExitsOf(rec.id);
  // A callback may have removed it already.
  it = colliderIndex_.find(&c);
  // The second lookup also matters because a callback that adds colliders can rehash the index and
  // invalidate the first iterator.
  if (it == colliderIndex_.end()) return;
  Unbuild(rec);
  DropPairsOf(rec.id);
  idIndex_.erase(rec.id);
  colliderIndex_.erase(it);
  std::erase(onBodies_, &rec);
  std::erase(watched_, &rec);
  // Frees the record, so it comes last: the body's solids, both indexes and the two work lists
  // must have let go of it before.
  std::erase_if(colliders_, [&](const auto& p) { return p.get() == &rec; });
}

// Colliders go first, since looking at them changes the bodies' solids and marks compounds dirty;
// the loop over bodies then acts on those marks.
void BulletPhysics::Impl::SyncStructure() {
  const bool everyCollider = structureDirty_ || attachmentsDirty_;
  if (attachmentsDirty_) {
    for (auto& c : colliders_) c->resolved = false;
    attachmentsDirty_ = false;
  }
  if (everyCollider) {
    for (auto& c : colliders_) LookAt(*c);
    CollectOnBodies();
  } else {
    // Static geometry changes rarely: only this step's slice of it is looked at. A collider
    // that joined or left a body is listed again.
    bool changed = false;
    for (ColliderRecord* c : onBodies_) {
      LookAt(*c);
      changed = changed || !c->body;
    }
    for (ColliderRecord* c : watched_) {
      // Most of the still geometry looked at is as it was built.
      if (c->body || StaticAsBuilt(*c)) continue;
      LookAt(*c);
      changed = changed || c->body;
    }
    // The list is rebuilt only after both loops, as the first one is still walking onBodies_.
    if (changed) CollectOnBodies();
  }
  for (auto& b : bodies_) {
    // The order matters: new child transforms may call for a rebuild, and a rebuild takes the body
    // out of the world and resets its mass to -1, which makes ApplySettings put it back.
    RefreshChildTransforms(*b);
    if (b->compoundDirty || !b->body) RebuildBody(*b);
    ApplySettings(*b);
  }
  structureDirty_ = false;
}

void BulletPhysics::Impl::LookAt(ColliderRecord& c) {
  // A collider moved under another parent may have changed body.
  const bool moved = c.body ? c.collider->AttachedRigidbody() != c.body->rb
                            : c.watched && c.pose.parent != c.collider->Object().Parent();
  // The body must be settled first, because RefreshShape chooses between a compound child and an
  // object of its own by c.body.
  if (!c.resolved || moved) Resolve(c);
  RefreshShape(c);
}

void BulletPhysics::Impl::CollectOnBodies() {
  onBodies_.clear();
  for (auto& c : colliders_) {
    if (c->body) onBodies_.push_back(c.get());
  }
}

// A Rigidbody that is not registered counts as none, so its collider is built as static until
// AddRigidbody marks the attachments dirty.
void BulletPhysics::Impl::Resolve(ColliderRecord& c) {
  Rigidbody* rb = c.collider->AttachedRigidbody();
  auto it = rb ? bodyIndex_.find(rb) : bodyIndex_.end();
  BodyRecord* body = it == bodyIndex_.end() ? nullptr : it->second;
  if (body != c.body) {
    // Must run while c.body is still the old body, whose solids list has to drop this collider.
    Unbuild(c);
    c.body = body;
  }
  c.resolved = true;
}

// Takes a collider out of Bullet (its own object, or its body's compound).
void BulletPhysics::Impl::Unbuild(ColliderRecord& c) {
  RemoveObject(c);
  if (c.inCompound && c.body) {
    std::erase(c.body->solids, &c);
    // The old compound still points to the shape released below; this flag makes SyncStructure
    // replace it.
    c.body->compoundDirty = true;
  }
  c.inCompound = false;
  c.shape.reset();
  structureDirty_ = true;
}

void BulletPhysics::Impl::RemoveObject(ColliderRecord& c) {
  if (c.object) {
    world_.removeRigidBody(c.object.get());
    c.object.reset();
  }
}

void BulletPhysics::Impl::RefreshShape(ColliderRecord& c) {
  const bool standaloneStatic = !c.body && c.object;
  // Static geometry: a cheap look at its own fields and local pose first.
  if (standaloneStatic && !c.watched && !c.stale) return;
  if (StaticAsBuilt(c)) return;
  const ShapeParams p = ParamsOf(*c.collider);
  const bool built = c.shape != nullptr;
  // A collider that only moved ends here with its old pose still on record. That is how SyncPoses
  // notices the move; recording the pose here would hide it.
  if (built && p == c.params) return;
  const bool wasTrigger = c.params.trigger;
  c.params = p;
  if (c.body && !p.trigger) {
    // A solid part of a moving body.
    if (built && !c.inCompound) Unbuild(c);
    c.shape = MakeShape(p);
    if (!c.inCompound) {
      auto& solids = c.body->solids;
      // Keeps the solids in id order: 5 goes between 3 and 7. RebuildBody adds children in this
      // order, so a child's index in the compound is its index in this list.
      solids.insert(std::upper_bound(solids.begin(), solids.end(), &c,
                                     [](const ColliderRecord* a, const ColliderRecord* b) {
                                       return a->id < b->id;
                                     }),
                    &c);
      c.inCompound = true;
    }
    c.body->compoundDirty = true;
    return;
  }
  // A solid that became a trigger leaves the compound. Unbuild finds no object to keep, so the
  // code goes on to make a new one.
  if (c.inCompound) Unbuild(c);
  if (built && c.object && wasTrigger == p.trigger) {
    // Same kind of object: swap the shape in place.
    c.shape = MakeShape(p);
    world_.removeRigidBody(c.object.get());
    c.object->setCollisionShape(c.shape.get());
    AddStandalone(c);
    return;
  }
  RemoveObject(c);
  c.shape = MakeShape(p);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
  c.object = std::make_unique<btRigidBody>(info);
  c.object->setUserPointer(&c.node);
  AddStandalone(c);
}

void BulletPhysics::Impl::AddStandalone(ColliderRecord& c) {
  btRigidBody& o = *c.object;
  c.node.trigger = c.params.trigger;
  int flags = o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (c.params.trigger)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Only triggers reach this point with a body. The kinematic flag lets them be moved at each
  // step, and SyncPoses tests it after placing them.
  if (c.body)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
  o.setCollisionFlags(flags);
  const btTransform t = ColliderWorldTransform(*c.collider);
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);
  bullet_detail::RecordPose(c);
  int group = bf::kStaticSolid, mask = bf::kStaticMask;
  if (c.params.trigger) group = c.body ? bf::kBodyTrigger : bf::kStaticTrigger;
  if (c.body) mask = bf::kEverything;
  // Flags and pose are set before this call because Bullet reads them while adding: the flags
  // decide how it treats the object, the pose gives its first bounds.
  world_.addRigidBody(&o, group, mask);
  // Triggers are watched at every step, even beside sleeping bodies.
  if (c.params.trigger) o.forceActivationState(DISABLE_DEACTIVATION);
}

}  // namespace sb
