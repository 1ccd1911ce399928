#include "platform/bullet/bullet_physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_convert.h"
#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_vehicle.h"
#include "platform/bullet/bullet_wheel_raycaster.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sb {

namespace bf = bullet_filter;

namespace {

struct ColliderRecord;
struct BodyRecord;

// What a Bullet object stands for (its user pointer).
struct Node {
  ColliderRecord* collider = nullptr;  // a collider with an object of its own
  BodyRecord* body = nullptr;          // a moving body's compound
  bool trigger = false;
};

// The shape a collider asks for, compared at each step to see whether it must be rebuilt.
struct ShapeParams {
  Collider::Shape kind = Collider::Shape::Box;
  bool trigger = false;
  Vector3 center;
  Vector3 size;  // box edges, or (radius, height, axis) of a capsule
  Vector3 scale;
  bool operator==(const ShapeParams&) const = default;
};

// The local pose of a static collider's object, a cheap test of whether it was moved.
struct LocalPose {
  const GameObject* parent = nullptr;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  bool operator==(const LocalPose&) const = default;
};

struct ColliderRecord {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  BodyRecord* body = nullptr;  // attached Rigidbody, resolved at sync
  bool resolved = false;
  ShapeParams params;
  LocalPose pose;
  btTransform childTransform = btTransform::getIdentity();  // inside the body's compound
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> object;  // static solid or trigger: an object of its own
  bool inCompound = false;
  bool stale = false;    // reread the pose whatever the local pose says
  bool watched = false;  // static geometry looked at in this step's sweep
  Node node;
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  std::uint64_t id = 0;
  std::vector<ColliderRecord*> solids;  // compound children, in id order
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders
  std::unique_ptr<btRigidBody> body;
  bool compoundDirty = true;
  bool inWorld = false;
  // Settings last applied.
  float mass = -1;
  bool kinematic = false;
  bool gravity = true;
  Vector3 freeze{-1, -1, -1};
  float drag = -1, angularDrag = -1;
  // Pose last written to the transform; a different one means the game moved the body.
  Vector3 writtenPosition;
  Quaternion writtenRotation;
  Node node;
};

struct Pair {
  std::uint64_t lo = 0, hi = 0;
  auto operator<=>(const Pair&) const = default;
};

Pair MakePair(std::uint64_t a, std::uint64_t b) {
  return a < b ? Pair{a, b} : Pair{b, a};
}

Vector3 SizeOf(const Collider& c) {
  if (c.GetShape() == Collider::Shape::Box) return static_cast<const BoxCollider&>(c).Size;
  const auto& cap = static_cast<const CapsuleCollider&>(c);
  return {cap.Radius, cap.Height, static_cast<float>(cap.Direction)};
}

ShapeParams ParamsOf(const Collider& c) {
  ShapeParams p;
  p.kind = c.GetShape();
  p.trigger = c.IsTrigger;
  p.center = c.Center;
  p.size = SizeOf(c);
  p.scale = c.GetTransform().LossyScale();
  return p;
}

LocalPose PoseOf(const Collider& c) {
  const Transform& t = c.GetTransform();
  return {c.Object().Parent(), t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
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
    if (smallest < 0.04f) box->setMargin(std::max(smallest, 0.001f));
    return box;
  }
  const int axis = std::clamp(static_cast<int>(p.size.z), 0, 2);
  const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
  const float across = axis == 0   ? std::max(s.y, s.z)
                       : axis == 1 ? std::max(s.x, s.z)
                                   : std::max(s.x, s.y);
  const float radius = std::max(std::fabs(p.size.x) * across, 0.001f);
  const float cylinder = std::max(std::fabs(p.size.y) * along - 2 * radius, 0.0f);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

// The collider's own frame in the world: its object's pose moved by the (scaled) centre.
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

Node* NodeOf(const btCollisionObject* o) {
  return static_cast<Node*>(o->getUserPointer());
}

}  // namespace

class BulletPhysics::Impl {
 public:
  Impl() {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Static geometry never moves by itself; we refresh its bounds when we move it.
    world_.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& v : vehicles_) DetachVehicle(*v);
    for (auto& c : colliders_) RemoveObject(*c);
    for (auto& b : bodies_) RemoveBody(*b);
  }

  // --- registration -----------------------------------------------------------------
  void AddCollider(Collider& c) {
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

  void RemoveCollider(Collider& c) {
    auto it = colliderIndex_.find(&c);
    if (it == colliderIndex_.end()) return;
    ColliderRecord& rec = *it->second;
    if (!shuttingDown_) DeliverExitsOf(rec.id);
    // A callback may have removed it already.
    it = colliderIndex_.find(&c);
    if (it == colliderIndex_.end()) return;
    Unbuild(rec);
    DropPairsOf(rec.id);
    idIndex_.erase(rec.id);
    colliderIndex_.erase(it);
    std::erase_if(colliders_, [&](const auto& p) { return p.get() == &rec; });
  }

  void AddRigidbody(Rigidbody& rb) {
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

  void RemoveRigidbody(Rigidbody& rb) {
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

  std::shared_ptr<BulletVehicleState> AddVehicle(Rigidbody& chassis, const VehicleSetup& setup) {
    auto state = std::make_shared<BulletVehicleState>();
    state->Chassis = &chassis;
    state->Setup = setup;
    const std::size_t n = setup.Wheels.size();
    state->Steering.assign(n, 0);
    state->Drive.assign(n, 0);
    state->Brake.assign(n, 0);
    vehicles_.push_back(state);
    SyncStructure();
    AttachVehicles();
    return state;
  }

  // --- the step ---------------------------------------------------------------------
  void Step(double dt) {
    WatchStatics();
    SyncStructure();
    SyncPoses();
    for (ColliderRecord* c : watched_) c->watched = false;
    watched_.clear();
    ApplyBodyRequests();
    AttachVehicles();
    ApplyVehicleInputs(static_cast<float>(dt));
    world_.stepSimulation(static_cast<btScalar>(dt), 0);
    WriteBack();
    DeliverTriggers(FindOverlaps());
  }

  void SyncAll() {
    for (auto& c : colliders_) c->stale = true;
    SyncStructure();
    SyncPoses();
    for (auto& b : bodies_) {
      if (b->body && !b->kinematic) PlaceBodyAtTransform(*b);
    }
  }

  // --- queries ----------------------------------------------------------------------
  std::vector<RaycastHit> Cast(Vector3 origin, Vector3 direction, float maxDistance, bool all) {
    if (structureDirty_) SyncStructure();
    std::vector<RaycastHit> hits;
    const Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0) || !std::isfinite(maxDistance)) return hits;
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
    struct Collect : btCollisionWorld::RayResultCallback {
      struct Entry {
        btScalar fraction;
        std::uint64_t id;
        Collider* collider;
        btVector3 normal;
      };
      Collect(bool everyHit) : all(everyHit) {
        m_collisionFilterGroup = bf::kRay;
        m_collisionFilterMask = bf::kEverything;
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on large boxes
      }
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Node* node = NodeOf(r.m_collisionObject);
        Collider* hit = nullptr;
        if (node && node->collider) {
          hit = node->collider->collider;
        } else if (node && node->body) {
          const auto& solids = node->body->solids;
          int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
          if (index < 0 || index >= static_cast<int>(solids.size())) index = 0;
          if (!solids.empty()) hit = solids[static_cast<std::size_t>(index)]->collider;
        }
        if (!hit) return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        entries.push_back({r.m_hitFraction, hit->PhysicsId(), hit, n});
        m_collisionObject = r.m_collisionObject;
        if (!all) m_closestHitFraction = r.m_hitFraction;
        return all ? m_closestHitFraction : r.m_hitFraction;
      }
      bool all;
      std::vector<Entry> entries;
    } collect(all);
    world_.rayTest(from, to, collect);
    auto& e = collect.entries;
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
      return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
    });
    if (!all && e.size() > 1) e.resize(1);
    for (const auto& entry : e) {
      RaycastHit h;
      h.HitCollider = entry.collider;
      h.Distance = entry.fraction * maxDistance;
      h.Point = origin + dir * h.Distance;
      h.Normal =
          FromBullet(entry.normal.fuzzyZero() ? btVector3(0, 0, 0) : entry.normal.normalized());
      hits.push_back(h);
    }
    return hits;
  }

  void SetGravity(Vector3 g) {
    world_.setGravity(ToBullet(g));
    for (auto& b : bodies_) {
      if (b->body) ApplyGravity(*b);
    }
  }
  Vector3 Gravity() const { return FromBullet(world_.getGravity()); }
  int ObjectCount() const { return world_.getNumCollisionObjects(); }

  void BeginShutdown() { shuttingDown_ = true; }

 private:
  template <class R>
  static void InsertById(std::vector<std::unique_ptr<R>>& list, std::unique_ptr<R> rec) {
    auto pos = std::upper_bound(list.begin(), list.end(), rec->id,
                                [](std::uint64_t id, const auto& p) { return id < p->id; });
    list.insert(pos, std::move(rec));
  }

  // Static geometry is looked at a slice per step, so a level of hundreds of blocks costs little;
  // a block whose fields or own pose change follows within a few steps.
  void WatchStatics() {
    const std::size_t n = colliders_.size();
    const std::size_t count = std::min(n, kStaticSweep);
    for (std::size_t i = 0; i < count; ++i) {
      ColliderRecord* c = colliders_[(sweep_ + i) % n].get();
      c->watched = true;
      watched_.push_back(c);
    }
    sweep_ = n ? (sweep_ + count) % n : 0;
  }

  // --- structure: which collider belongs to which body, and their Bullet objects -----------
  void SyncStructure() {
    if (attachmentsDirty_) {
      for (auto& c : colliders_) c->resolved = false;
      attachmentsDirty_ = false;
    }
    for (auto& c : colliders_) {
      // A collider moved under another parent may have changed body.
      const bool moved = c->body ? c->collider->AttachedRigidbody() != c->body->rb
                                 : c->watched && c->pose.parent != c->collider->Object().Parent();
      if (!c->resolved || moved) Resolve(*c);
    }
    for (auto& c : colliders_) RefreshShape(*c);
    for (auto& b : bodies_) {
      RefreshChildTransforms(*b);
      if (b->compoundDirty || !b->body) RebuildBody(*b);
      ApplySettings(*b);
    }
    structureDirty_ = false;
  }

  void Resolve(ColliderRecord& c) {
    Rigidbody* rb = c.collider->AttachedRigidbody();
    auto it = rb ? bodyIndex_.find(rb) : bodyIndex_.end();
    BodyRecord* body = it == bodyIndex_.end() ? nullptr : it->second;
    if (body != c.body) {
      Unbuild(c);
      c.body = body;
    }
    c.resolved = true;
  }

  // Takes a collider out of Bullet (its own object, or its body's compound).
  void Unbuild(ColliderRecord& c) {
    RemoveObject(c);
    if (c.inCompound && c.body) {
      std::erase(c.body->solids, &c);
      c.body->compoundDirty = true;
    }
    c.inCompound = false;
    c.shape.reset();
    structureDirty_ = true;
  }

  void RemoveObject(ColliderRecord& c) {
    if (c.object) {
      world_.removeRigidBody(c.object.get());
      c.object.reset();
    }
  }

  void RefreshShape(ColliderRecord& c) {
    const bool standaloneStatic = !c.body && c.object;
    // Static geometry: a cheap look at its own fields and local pose first.
    if (standaloneStatic && !c.watched && !c.stale) return;
    if (standaloneStatic && !c.stale && c.params.trigger == c.collider->IsTrigger &&
        c.params.center == c.collider->Center && c.pose == PoseOf(*c.collider) && SameSize(c)) {
      return;
    }
    const ShapeParams p = ParamsOf(*c.collider);
    const bool built = c.shape != nullptr;
    if (built && p == c.params) return;
    const bool wasTrigger = c.params.trigger;
    c.params = p;
    if (c.body && !p.trigger) {
      // A solid part of a moving body.
      if (built && !c.inCompound) Unbuild(c);
      c.shape = MakeShape(p);
      if (!c.inCompound) {
        auto& solids = c.body->solids;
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

  static bool SameSize(const ColliderRecord& c) { return c.params.size == SizeOf(*c.collider); }

  void AddStandalone(ColliderRecord& c) {
    btRigidBody& o = *c.object;
    c.node.trigger = c.params.trigger;
    int flags = o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (c.params.trigger)
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
      flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.body)
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
      flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    const btTransform t = ColliderWorldTransform(*c.collider);
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    c.pose = PoseOf(*c.collider);
    int group = bf::kStaticSolid, mask = bf::kStaticMask;
    if (c.params.trigger) group = c.body ? bf::kBodyTrigger : bf::kStaticTrigger;
    if (c.body) mask = bf::kEverything;
    world_.addRigidBody(&o, group, mask);
    // Triggers are watched at every step, even beside sleeping bodies.
    if (c.params.trigger) o.forceActivationState(DISABLE_DEACTIVATION);
  }

  void RefreshChildTransforms(BodyRecord& b) {
    const btTransform bodyInverse = ObjectWorldTransform(b.rb->Object()).inverse();
    for (ColliderRecord* c : b.solids) {
      const btTransform t =
          &c->collider->Object() == &b.rb->Object()
              ? btTransform(btQuaternion::getIdentity(),
                            ToBullet(Vector3::Scale(c->collider->Center, c->params.scale)))
              : bodyInverse * ColliderWorldTransform(*c->collider);
      if (!(t == c->childTransform)) {
        c->childTransform = t;
        b.compoundDirty = true;
      }
    }
  }

  void RebuildBody(BodyRecord& b) {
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

  void ApplySettings(BodyRecord& b) {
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
      if (b.kinematic != wasKinematic || b.kinematic) {
        // Frozen, or released from a freeze: it starts at rest.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        rb.StoreSimulatedVelocity({}, {});
        if (!b.kinematic) PlaceBodyAtTransform(b);
      }
      body.updateInertiaTensor();
      const int mask = b.solids.empty() ? 0 : bf::kEverything;
      world_.addRigidBody(&body, bf::kBodySolid, mask);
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

  void ApplyGravity(BodyRecord& b) {
    btRigidBody& body = *b.body;
    if (b.gravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(world_.getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  void RemoveBody(BodyRecord& b) {
    if (b.inWorld) world_.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  // --- poses ------------------------------------------------------------------------
  void PlaceBodyAtTransform(BodyRecord& b) {
    const Transform& t = b.rb->GetTransform();
    b.writtenPosition = t.Position();
    b.writtenRotation = t.Rotation();
    const btTransform bt = ToBullet(b.writtenPosition, b.writtenRotation);
    b.body->setWorldTransform(bt);
    b.body->setInterpolationWorldTransform(bt);
    if (b.inWorld) world_.updateSingleAabb(b.body.get());
  }

  void SyncPoses() {
    for (auto& b : bodies_) {
      if (!b->body) continue;
      if (b->kinematic) {
        PlaceBodyAtTransform(*b);
        continue;
      }
      const Transform& t = b->rb->GetTransform();
      if (!(t.Position() == b->writtenPosition) || !(t.Rotation() == b->writtenRotation)) {
        PlaceBodyAtTransform(*b);
        b->body->activate(true);
      }
    }
    for (auto& c : colliders_) {
      if (!c->object) continue;
      if (!c->body) {
        if (!c->watched && !c->stale) continue;
        const LocalPose now = PoseOf(*c->collider);
        if (now == c->pose && !c->stale) continue;
        c->pose = now;
        c->stale = false;
      }
      const btTransform t = ColliderWorldTransform(*c->collider);
      c->object->setWorldTransform(t);
      c->object->setInterpolationWorldTransform(t);
      world_.updateSingleAabb(c->object.get());
    }
  }

  void ApplyBodyRequests() {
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

  void WriteBack() {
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

  // --- vehicles ---------------------------------------------------------------------
  void AttachVehicles() {
    std::erase_if(vehicles_, [&](const auto& v) {
      if (!v->Released) return false;
      DetachVehicle(*v);
      return true;
    });
    for (auto& v : vehicles_) {
      if (v->Vehicle) continue;
      auto it = bodyIndex_.find(v->Chassis);
      if (it == bodyIndex_.end() || !it->second->body) continue;
      btRigidBody& chassis = *it->second->body;
      chassis.forceActivationState(DISABLE_DEACTIVATION);
      const VehicleSetup& s = v->Setup;
      btRaycastVehicle::btVehicleTuning tuning;
      tuning.m_suspensionStiffness = s.SuspensionStiffness;
      tuning.m_suspensionCompression = s.SuspensionCompression;
      tuning.m_suspensionDamping = s.SuspensionDamping;
      tuning.m_maxSuspensionTravelCm = s.MaxSuspensionTravel * 100;
      tuning.m_maxSuspensionForce = s.MaxSuspensionForce;
      tuning.m_frictionSlip = s.FrictionSlip;
      v->Raycaster = std::make_unique<BulletWheelRaycaster>(world_, chassis);
      v->Vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, v->Raycaster.get());
      v->Vehicle->setCoordinateSystem(0, 1, 2);
      for (const WheelSetup& w : s.Wheels) {
        btWheelInfo& info =
            v->Vehicle->addWheel(ToBullet(w.Position), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                 w.SuspensionRestLength, w.Radius, tuning, w.Steered);
        info.m_rollInfluence = s.RollInfluence;
      }
      v->Body = &chassis;
      world_.addVehicle(v->Vehicle.get());
    }
  }

  void DetachVehicle(BulletVehicleState& v) {
    if (v.Vehicle) world_.removeVehicle(v.Vehicle.get());
    v.Vehicle.reset();
    v.Raycaster.reset();
    v.Body = nullptr;
  }

  void ApplyVehicleInputs(float dt) {
    for (auto& v : vehicles_) {
      if (!v->Vehicle) continue;
      for (int i = 0; i < v->Vehicle->getNumWheels(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        v->Vehicle->setSteeringValue(v->Steering[k], i);
        v->Vehicle->applyEngineForce(v->Drive[k], i);
        // Bullet's brake is an impulse per step.
        v->Vehicle->setBrake(std::max(v->Brake[k], 0.0f) * dt, i);
      }
    }
  }

  // --- triggers ---------------------------------------------------------------------
  static ColliderRecord* PartOf(Node* node, int childIndex) {
    if (!node) return nullptr;
    if (node->collider) return node->collider;
    const auto& solids = node->body->solids;
    if (solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) childIndex = 0;
    return solids[static_cast<std::size_t>(childIndex)];
  }

  std::vector<Pair> FindOverlaps() {
    std::vector<Pair> now;
    btDispatcher& d = *world_.getDispatcher();
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      Node* a = NodeOf(m->getBody0());
      Node* b = NodeOf(m->getBody1());
      if (!a || !b || (!a->trigger && !b->trigger)) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > 0) continue;
        ColliderRecord* ca = PartOf(a, pt.m_index0);
        ColliderRecord* cb = PartOf(b, pt.m_index1);
        if (ca && cb && ca != cb) now.push_back(MakePair(ca->id, cb->id));
      }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    return now;
  }

  enum class Event { Enter, Stay, Exit };

  void DeliverTriggers(std::vector<Pair> now) {
    std::vector<Pair> exits;
    std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::vector<Pair> enters;
    std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(),
                        std::back_inserter(enters));
    pairs_ = now;
    pendingExits_.insert(pendingExits_.end(), exits.begin(), exits.end());
    while (!pendingExits_.empty()) {
      const Pair p = pendingExits_.front();
      pendingExits_.erase(pendingExits_.begin());
      Deliver(Event::Exit, p);
    }
    for (const Pair& p : now) {
      if (std::binary_search(enters.begin(), enters.end(), p)) {
        if (!std::binary_search(pairs_.begin(), pairs_.end(), p)) continue;
        Deliver(Event::Enter, p);
      }
      if (!std::binary_search(pairs_.begin(), pairs_.end(), p)) continue;
      Deliver(Event::Stay, p);
    }
  }

  void DeliverExitsOf(std::uint64_t id) {
    std::vector<Pair> exits;
    for (const Pair& p : pairs_) {
      if (p.lo == id || p.hi == id) exits.push_back(p);
    }
    for (const Pair& p : pendingExits_) {
      if (p.lo == id || p.hi == id) exits.push_back(p);
    }
    DropPairsOf(id);
    std::sort(exits.begin(), exits.end());
    for (const Pair& p : exits) Deliver(Event::Exit, p);
  }

  void DropPairsOf(std::uint64_t id) {
    auto involves = [id](const Pair& p) { return p.lo == id || p.hi == id; };
    std::erase_if(pairs_, involves);
    std::erase_if(pendingExits_, involves);
  }

  bool Alive(std::uint64_t id) const { return idIndex_.count(id) != 0; }

  void Deliver(Event e, const Pair& p) {
    if (!Alive(p.lo) || !Alive(p.hi)) return;
    Collider* a = idIndex_.at(p.lo)->collider;
    Collider* b = idIndex_.at(p.hi)->collider;
    SendTo(e, *a, *b, p);
    SendTo(e, *b, *a, p);
  }

  // To the components of `self`'s object and of the object of the body it is attached to.
  void SendTo(Event e, Collider& self, Collider& other, const Pair& p) {
    ColliderRecord* rec =
        idIndex_.count(self.PhysicsId()) ? idIndex_.at(self.PhysicsId()) : nullptr;
    if (!rec) return;
    GameObject* objects[2] = {&self.Object(), nullptr};
    if (rec->body && &rec->body->rb->Object() != &self.Object())
      objects[1] = &rec->body->rb->Object();
    for (GameObject* o : objects) {
      if (!o) continue;
      const std::vector<Component*> components = o->GetComponents<Component>();
      for (Component* c : components) {
        if (!Alive(p.lo) || !Alive(p.hi)) return;
        if (!c->IsActiveAndEnabled()) continue;
        switch (e) {
          case Event::Enter:
            c->OnTriggerEnter(other);
            break;
          case Event::Stay:
            c->OnTriggerStay(other);
            break;
          case Event::Exit:
            c->OnTriggerExit(other);
            break;
        }
      }
    }
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // by id
  std::vector<std::unique_ptr<BodyRecord>> bodies_;         // by id
  std::unordered_map<const Collider*, ColliderRecord*> colliderIndex_;
  std::unordered_map<std::uint64_t, ColliderRecord*> idIndex_;
  std::unordered_map<const Rigidbody*, BodyRecord*> bodyIndex_;
  std::vector<std::shared_ptr<BulletVehicleState>> vehicles_;
  std::vector<Pair> pairs_;         // overlapping now, sorted
  std::vector<Pair> pendingExits_;  // ended, not yet told
  std::uint64_t nextId_ = 1;
  static constexpr std::size_t kStaticSweep = 32;
  std::size_t sweep_ = 0;
  std::vector<ColliderRecord*> watched_;
  bool attachmentsDirty_ = false;
  bool structureDirty_ = false;
  bool shuttingDown_ = false;
};

BulletPhysics::BulletPhysics() : impl_(std::make_unique<Impl>()) {}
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
