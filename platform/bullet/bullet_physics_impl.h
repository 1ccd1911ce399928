#pragma once

// The inside of BulletPhysics, shared by its source files: bullet_physics.cpp (the world and
// the step), bullet_physics_colliders.cpp, bullet_physics_bodies.cpp, bullet_physics_rays.cpp,
// bullet_physics_vehicles.cpp and bullet_physics_triggers.cpp.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_physics.h"
#include "platform/bullet/bullet_step_world.h"
#include "platform/bullet/bullet_vehicle.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"

namespace sb {

class GameObject;
class Rigidbody;

namespace bullet_detail {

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
  // The transform's LocalVersion when `pose` was last found to hold: while it reads the same, the
  // pose need not be compared.
  std::uint64_t poseVersion = ~std::uint64_t{0};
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
  // A kinematic body is placed from its transform at the next step even if the transform
  // matches the written pose (after it was switched to kinematic or rebuilt).
  bool placePending = true;
  Node node;
};

// A collider a ray query met, before the hits are sorted.
struct RayEntry {
  btScalar fraction;
  std::uint64_t id;
  Collider* collider;
  btVector3 normal;
};

struct Pair {
  std::uint64_t lo = 0, hi = 0;
  auto operator<=>(const Pair&) const = default;
};

Vector3 SizeOf(const Collider& c);
LocalPose PoseOf(const Collider& c);
// Whether a collider's object still has the local pose and parent recorded in `c.pose`; cheap
// while its transform has not been touched since.
bool PoseHolds(ColliderRecord& c);
// Records the collider's present local pose in `c.pose`.
void RecordPose(ColliderRecord& c);
// The collider's own frame in the world: its object's pose moved by the (scaled) centre.
btTransform ColliderWorldTransform(const Collider& c);
btTransform ObjectWorldTransform(const GameObject& o);

inline Node* NodeOf(const btCollisionObject* o) {
  return static_cast<Node*>(o->getUserPointer());
}

}  // namespace bullet_detail

class BulletPhysics::Impl {
 public:
  using ColliderRecord = bullet_detail::ColliderRecord;
  using BodyRecord = bullet_detail::BodyRecord;
  using Node = bullet_detail::Node;
  using Pair = bullet_detail::Pair;
  using RayEntry = bullet_detail::RayEntry;

  Impl();
  ~Impl();

  // --- registration (colliders and bodies files) -------------------------------------
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  std::shared_ptr<BulletVehicleState> AddVehicle(Rigidbody& chassis, const VehicleSetup& setup);

  // --- the step ---------------------------------------------------------------------
  void Step(double dt);
  void SyncAll();

  // --- queries ----------------------------------------------------------------------
  std::vector<RaycastHit> Cast(Vector3 origin, Vector3 direction, float maxDistance, bool all);

  void SetGravity(Vector3 g);
  Vector3 Gravity() const;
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
  void WatchStatics();

  // --- structure: which collider belongs to which body, and their Bullet objects -----------
  // Looks at every collider after a change of structure or SyncTransforms; otherwise only at
  // the colliders of moving bodies and at this step's slice of static geometry.
  void SyncStructure();
  void LookAt(ColliderRecord& c);
  void CollectOnBodies();
  void Resolve(ColliderRecord& c);
  // Takes a collider out of Bullet (its own object, or its body's compound).
  void Unbuild(ColliderRecord& c);
  void RemoveObject(ColliderRecord& c);
  void RefreshShape(ColliderRecord& c);
  static bool SameSize(const ColliderRecord& c) {
    return c.params.size == bullet_detail::SizeOf(*c.collider);
  }
  // A built static collider whose fields and local pose are as built: nothing to look at.
  static bool StaticAsBuilt(ColliderRecord& c) {
    return !c.body && c.object && c.resolved && !c.stale &&
           c.params.trigger == c.collider->IsTrigger && c.params.center == c.collider->Center &&
           bullet_detail::PoseHolds(c) && SameSize(c);
  }
  void AddStandalone(ColliderRecord& c);
  void RefreshChildTransforms(BodyRecord& b);
  void RebuildBody(BodyRecord& b);
  void ApplySettings(BodyRecord& b);
  void ApplyGravity(BodyRecord& b);
  void RemoveBody(BodyRecord& b);

  // --- poses ------------------------------------------------------------------------
  void PlaceBodyAtTransform(BodyRecord& b);
  void PlaceKinematicBounds(BodyRecord& b, const btVector3& step);
  static constexpr float kLookAheadSteps = 8;
  static constexpr float kLongestStep = 1;  // metres per step (50 m/s) still counted as motion
  void SyncPoses();
  void ApplyBodyRequests();
  void WriteBack();

  // --- vehicles ---------------------------------------------------------------------
  void AttachVehicles();
  void DetachVehicle(BulletVehicleState& v);
  void ApplyVehicleInputs(float dt);

  // --- triggers ---------------------------------------------------------------------
  static ColliderRecord* PartOf(Node* node, int childIndex);
  std::vector<Pair> FindOverlaps();

  enum class Event { Enter, Stay, Exit };

  void DeliverTriggers(std::vector<Pair> now);
  void DeliverExitsOf(std::uint64_t id);
  void DropPairsOf(std::uint64_t id);
  bool Alive(std::uint64_t id) const { return idIndex_.count(id) != 0; }
  void Deliver(Event e, const Pair& p);
  // To the components of `self`'s object and of the object of the body it is attached to.
  void SendTo(Event e, Collider& self, Collider& other, const Pair& p);

  // Bullet's default pools hold 4,096 contact manifolds and collision algorithms (4.4 MB),
  // every page of it written when the world is made: most of what creating the physics cost
  // at start-up. A scene needs a few hundred at most, and a full pool hands out heap memory.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }
  btDefaultCollisionConfiguration config_{PoolSizes()};
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  BulletStepWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // by id
  std::vector<std::unique_ptr<BodyRecord>> bodies_;         // by id
  std::unordered_map<const Collider*, ColliderRecord*> colliderIndex_;
  std::unordered_map<std::uint64_t, ColliderRecord*> idIndex_;
  std::unordered_map<const Rigidbody*, BodyRecord*> bodyIndex_;
  std::vector<std::shared_ptr<BulletVehicleState>> vehicles_;
  // Kept for their memory: a query runs many times a step.
  std::vector<const btCollisionObject*> rayCandidates_;
  std::vector<RayEntry> rayEntries_;
  std::vector<Pair> pairs_;         // overlapping now, sorted
  std::vector<Pair> pendingExits_;  // ended, not yet told
  std::uint64_t nextId_ = 1;
  static constexpr std::size_t kStaticSweep = 32;
  std::size_t sweep_ = 0;
  std::vector<ColliderRecord*> watched_;
  std::vector<ColliderRecord*> onBodies_;  // colliders of moving bodies, by id
  bool syncEveryPose_ = false;             // SyncTransforms: every static pose is read again
  bool attachmentsDirty_ = false;
  bool structureDirty_ = false;
  bool shuttingDown_ = false;
};

}  // namespace sb
