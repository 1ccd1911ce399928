// World poses are kept between reads; every change of a local pose or of a parent anywhere up the
// chain must show in the world pose of everything below it.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sb {
namespace {

struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

// The world pose worked out from the local poses alone, as if nothing were kept.
Pose FromScratch(const GameObject& o) {
  const Transform& t = o.GetTransform();
  if (!o.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  const Pose p = FromScratch(*o.Parent());
  // The parent's scale applies first, then its rotation, then its position. With a parent scale of
  // (2, 1, 0.5) a local position of (0.5, 0, 1) becomes (1, 0, 0.5) before it is turned and moved.
  // Scales multiply component by component, whatever the rotations are.
  return {p.position + p.rotation * Vector3::Scale(p.scale, t.LocalPosition()),
          (p.rotation * t.LocalRotation()).Normalized(), Vector3::Scale(p.scale, t.LocalScale())};
}

void ExpectUpToDate(const GameObject& o, const std::string& change) {
  const Pose want = FromScratch(o);
  const Transform& t = o.GetTransform();
  EXPECT_EQ(t.Position(), want.position) << o.Name() << " after " << change;
  EXPECT_EQ(t.Rotation(), want.rotation) << o.Name() << " after " << change;
  EXPECT_EQ(t.LossyScale(), want.scale) << o.Name() << " after " << change;
  // The point has three different components, so a swapped axis or a scale applied after the
  // rotation shows up.
  EXPECT_EQ(t.TransformPoint({1, 2, 3}),
            want.position + want.rotation * Vector3::Scale(want.scale, {1, 2, 3}))
      << o.Name() << " after " << change;
}

TEST(Transform, WorldPoseFollowsEveryChangeUpTheChain) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& middle = world.CreateObject("Middle", &root);
  GameObject& leaf = world.CreateObject("Leaf", &middle);
  GameObject& other = world.CreateObject("Other");
  root.GetTransform().SetLocalPose({1, 0, 2}, Quaternion::Euler(0, 30, 0));
  middle.GetTransform().SetLocalPose({0, 1, 4}, Quaternion::Euler(10, 0, 0));
  leaf.GetTransform().SetLocalPosition({0.5f, 0, 1});
  other.GetTransform().SetLocalPose({-7, 0, 3}, Quaternion::Euler(0, -90, 0));

  // The changes run in this order on the same objects, each starting from the state the one before
  // it left. A new entry in the middle therefore alters the poses that later entries work on.
  const std::pair<std::string, std::function<void()>> changes[] = {
      {"root moved",
       [&] {
         root.GetTransform().SetLocalPosition({5, 0, -3});
       }},
      {"root turned", [&] { root.GetTransform().SetLocalRotation(Quaternion::Euler(0, 75, 0)); }},
      {"root scaled",
       [&] {
         root.GetTransform().SetLocalScale({2, 1, 0.5f});
       }},
      {"root euler",
       [&] {
         root.GetTransform().SetLocalEulerAngles({0, 12, 5});
       }},
      {"middle world position",
       [&] {
         middle.GetTransform().SetPosition({3, 3, 3});
       }},
      {"middle world rotation",
       [&] { middle.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0)); }},
      {"middle rotated",
       [&] {
         middle.GetTransform().Rotate({0, 20, 0});
       }},
      {"leaf looks at",
       [&] {
         leaf.GetTransform().LookAt({10, 0, 10});
       }},
      {"middle moved under another parent, staying", [&] { middle.SetParent(&other); }},
      {"middle moved back, keeping its local pose", [&] { middle.SetParent(&root, false); }},
      {"middle made a root", [&] { middle.SetParent(nullptr); }},
      {"middle under root again", [&] { middle.SetParent(&root); }},
      {"two changes before a read",
       [&] {
         root.GetTransform().SetLocalPosition({-1, 0, 0});
         // By now the first change has already outdated the kept poses of middle and leaf, and the
         // second must still come through.
         middle.GetTransform().SetLocalPosition({0, 0, 9});
       }},
  };
  for (const auto& [name, change] : changes) {
    // Reading first makes each object keep a pose from before the change. Without it a change that
    // failed to reach the objects below could pass, because the pose would be worked out fresh
    // anyway.
    for (const GameObject* o : {&root, &middle, &leaf}) o->GetTransform().Position();  // kept
    change();
    for (const GameObject* o : {&root, &middle, &leaf, &other}) ExpectUpToDate(*o, name);
  }
}

TEST(Transform, SiblingsOfADestroyedObjectFollowTheirParentAndADetachedObjectKeepsItsLocalPose) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& doomed = world.CreateObject("Doomed", &root);
  GameObject& kept = world.CreateObject("Kept", &root);
  root.GetTransform().SetLocalPosition({4, 0, 0});
  kept.GetTransform().SetLocalPosition({0, 0, 1});
  doomed.GetTransform().SetLocalPosition({0, 1, 0});
  // This read also makes Kept hold a world pose, (4, 0, 0) + (0, 0, 1), which the later move of
  // the root has to replace.
  EXPECT_EQ(kept.GetTransform().Position(), Vector3(4, 0, 1));
  world.Destroy(doomed);
  // The frame lets the destruction go through, so the root's next move runs over a child list that
  // has lost its earlier child.
  world.Frame(0.02);
  root.GetTransform().SetLocalPosition({2, 0, 0});
  EXPECT_EQ(kept.GetTransform().Position(), Vector3(2, 0, 1));
  // With false the local pose (0, 0, 1) stays as it is and, with no parent left, becomes the world
  // pose.
  kept.SetParent(nullptr, false);
  EXPECT_EQ(kept.GetTransform().Position(), Vector3(0, 0, 1));
}

}  // namespace
}  // namespace sb
