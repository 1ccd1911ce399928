#include "platform/engine/persistent_singleton.h"

#include <gtest/gtest.h>

#include "platform/engine/world.h"

namespace sb {
namespace {

class Manager : public Component {
 public:
  bool IsCopy = false;

 protected:
  void Awake() override { IsCopy = !PersistentSingleton<Manager>::Claim(*this); }
};

// Scene "A" brings its own manager, as every start-up scene may; "B" brings none.
void RegisterScenes(World& world) {
  world.RegisterScene("A",
                      [](World& w) { w.CreateObject("SceneManager").AddComponent<Manager>(); });
  world.RegisterScene("B", [](World&) {});
}

TEST(PersistentSingleton, CreatedOnceEvenWhileAwakeIsHeldBackAndKeptAcrossLoads) {
  World world;
  RegisterScenes(world);
  Manager* created = nullptr;
  {
    World::BuildScope scope(world);
    created = PersistentSingleton<Manager>::Create(world, "Manager");
    EXPECT_EQ(PersistentSingleton<Manager>::Create(world, "Manager"), created);
  }
  EXPECT_FALSE(created->IsCopy);

  // The scene's own copy gives way to the recorded one.
  world.LoadSceneNow("A");
  world.Frame(0.016);
  EXPECT_EQ(world.FindObject("SceneManager"), nullptr);
  ASSERT_TRUE(world.LoadScene("B"));
  world.Frame(0.016);
  EXPECT_EQ(world.Instances().Get<Manager>(), created);
  EXPECT_EQ(world.FindObject("Manager"), &created->Object());
}

TEST(PersistentSingleton, FindRecordsTheSceneOneAndKeepsIt) {
  World world;
  RegisterScenes(world);
  EXPECT_EQ(PersistentSingleton<Manager>::Find(world), nullptr);

  world.LoadSceneNow("A");
  Manager* found = PersistentSingleton<Manager>::Find(world);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(world.Instances().Get<Manager>(), found);

  // Coming back to "A" builds a second copy, which removes itself.
  ASSERT_TRUE(world.LoadScene("B"));
  world.Frame(0.016);
  ASSERT_TRUE(world.LoadScene("A"));
  world.Frame(0.016);
  world.Frame(0.016);  // the copy's removal, asked for in its Awake
  EXPECT_EQ(PersistentSingleton<Manager>::Find(world), found);
  EXPECT_FALSE(found->IsCopy);
  EXPECT_EQ(world.ObjectCount(), 1u);
}

}  // namespace
}  // namespace sb
