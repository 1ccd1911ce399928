#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace sb {
namespace {

class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>& log, std::string name = "r") : log_(log), name_(std::move(name)) {}
  void Awake() override { log_.push_back(name_ + ".Awake"); }
  void OnEnable() override { log_.push_back(name_ + ".OnEnable"); }
  void Start() override { log_.push_back(name_ + ".Start"); }
  void Update() override { log_.push_back(name_ + ".Update"); }
  void OnDisable() override { log_.push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { log_.push_back(name_ + ".OnDestroy"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

using Log = std::vector<std::string>;

TEST(Lifecycle, RunsInOrderAndDefersAwakeOfInactiveObjects) {
  Log log;
  World world;
  GameObject* hidden = nullptr;
  {
    World::BuildScope scope(world);
    world.CreateObject("a").AddComponent<Recorder>(log, "a");
    hidden = &world.CreateObject("b");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(log, "b");
    EXPECT_TRUE(log.empty());  // held back until the scene is built
  }
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));
  world.Frame(0.016);
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  log.clear();
  hidden->SetActive(true);
  EXPECT_EQ(log, (Log{"b.Awake", "b.OnEnable"}));
  hidden->SetActive(false);
  hidden->SetActive(true);
  world.Frame(0.016);
  EXPECT_EQ(log, (Log{"b.Awake", "b.OnEnable", "b.OnDisable", "b.OnEnable", "b.Start", "a.Update", "b.Update"}));
}

TEST(Lifecycle, DestroyAtEndOfFrameTakesChildren) {
  Log log;
  World world;
  GameObject& parent = world.CreateObject("p");
  parent.AddComponent<Recorder>(log, "p");
  world.CreateObject("c", &parent).AddComponent<Recorder>(log, "c");
  world.Frame(0.016);
  log.clear();
  world.Destroy(parent);
  EXPECT_TRUE(log.empty());
  world.Frame(0.016);
  EXPECT_EQ(log, (Log{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Scenes, LoadAtEndOfFrameKeepsPersistentObjects) {
  Log log;
  World world;
  world.RegisterScene("One", [&](World& w) {
    GameObject& keep = w.CreateObject("Keeper");
    keep.AddComponent<Recorder>(log, "keep");
    w.DontDestroyOnLoad(keep);
    w.CreateObject("Local").AddComponent<Recorder>(log, "one");
  });
  world.RegisterScene("Two", [&](World& w) { w.CreateObject("Other").AddComponent<Recorder>(log, "two"); });
  ASSERT_TRUE(world.LoadSceneNow("One"));
  world.Frame(0.016);
  log.clear();
  ASSERT_TRUE(world.LoadScene("Two"));
  EXPECT_FALSE(world.LoadScene("Three"));
  EXPECT_EQ(world.SceneName(), "One");
  world.Frame(0.016);
  EXPECT_EQ(world.SceneName(), "Two");
  EXPECT_EQ(world.SceneIndex(), 1);
  EXPECT_NE(world.FindObject("Keeper"), nullptr);
  EXPECT_EQ(world.FindObject("Local"), nullptr);
  EXPECT_EQ(log, (Log{"keep.Update", "one.Update", "one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable"}));
}

}  // namespace
}  // namespace sb
