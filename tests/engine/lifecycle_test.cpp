/*
 * Pins down when a World calls component hooks and in what order, by having components write to a
 * shared log that each test compares as a whole. Outside a build scope, adding or switching a
 * component calls Awake, OnEnable or OnDisable at once, while Start and the update hooks wait for
 * world.Frame. Destroying and LoadScene are only requests, carried out at the end of the frame
 * after its updates. Tests clear the log after the setup so that the comparison covers just the
 * step in question.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/world.h"

namespace sb {
namespace {

// Writes its name and the hook to the log for each hook it receives. It keeps a reference to the
// log, so tests declare the log before the world, which makes it outlive the components.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>& log, std::string name = "r")
      : log_(log), name_(std::move(name)) {}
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
    // Hidden before the component is added, so closing the scope wakes only "a".
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(log, "b");
    EXPECT_TRUE(log.empty());  // held back until the scene is built
  }
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));
  world.Frame(0.016);
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  log.clear();
  // The first activation brings the Awake that was held back, without waiting for a frame.
  hidden->SetActive(true);
  EXPECT_EQ(log, (Log{"b.Awake", "b.OnEnable"}));
  hidden->SetActive(false);
  hidden->SetActive(true);
  world.Frame(0.016);
  // Switching off and on again repeats OnEnable but not Awake, and Start still comes just once. It
  // also comes before a.Update, although "a" was added first: pending starts run ahead of the
  // update pass.
  EXPECT_EQ(log, (Log{"b.Awake", "b.OnEnable", "b.OnDisable", "b.OnEnable", "b.Start", "a.Update",
                      "b.Update"}));
}

TEST(Lifecycle, DestroyAtEndOfFrameTakesChildren) {
  Log log;
  World world;
  GameObject& parent = world.CreateObject("p");
  parent.AddComponent<Recorder>(log, "p");
  world.CreateObject("c", &parent).AddComponent<Recorder>(log, "c");
  world.Frame(0.016);
  log.clear();
  // Only marks the parent; both objects still get their Update in the coming frame.
  world.Destroy(parent);
  EXPECT_TRUE(log.empty());
  world.Frame(0.016);
  // The whole family is disabled, parent first, before the first OnDestroy, so no component is
  // destroyed while a relative is still enabled.
  EXPECT_EQ(log, (Log{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
                      "c.OnDestroy"}));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Scenes, LoadAtEndOfFrameKeepsPersistentObjects) {
  Log log;
  World world;
  // Scenes are numbered in order of registration: "One" is 0 and "Two" is 1.
  world.RegisterScene("One", [&](World& w) {
    GameObject& keep = w.CreateObject("Keeper");
    keep.AddComponent<Recorder>(log, "keep");
    w.DontDestroyOnLoad(keep);
    w.CreateObject("Local").AddComponent<Recorder>(log, "one");
  });
  world.RegisterScene(
      "Two", [&](World& w) { w.CreateObject("Other").AddComponent<Recorder>(log, "two"); });
  ASSERT_TRUE(world.LoadSceneNow("One"));
  world.Frame(0.016);
  log.clear();
  ASSERT_TRUE(world.LoadScene("Two"));
  // An unknown name is refused at once and leaves the pending load of "Two" in place.
  EXPECT_FALSE(world.LoadScene("Three"));
  EXPECT_EQ(world.SceneName(), "One");
  world.Frame(0.016);
  EXPECT_EQ(world.SceneName(), "Two");
  EXPECT_EQ(world.SceneIndex(), 1);
  EXPECT_NE(world.FindObject("Keeper"), nullptr);
  EXPECT_EQ(world.FindObject("Local"), nullptr);
  // The old scene is disabled and destroyed before the new one wakes. The keeper logs only its
  // Update, with no second Awake for the new scene.
  EXPECT_EQ(log, (Log{"keep.Update", "one.Update", "one.OnDisable", "one.OnDestroy", "two.Awake",
                      "two.OnEnable"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Log log;
  World world;
  GameObject& host = world.CreateObject("host");
  struct Spawner : Component {
    Log* log;
    GameObject* host;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      host->AddComponent<Recorder>(*log, "late");
      log->push_back("spawned");
    }
  };
  auto& spawner = host.AddComponent<Spawner>();
  // The pointers can be set after AddComponent because this component has only an Update, which no
  // frame has called yet.
  spawner.log = &log;
  spawner.host = &host;
  world.Frame(0.016);
  world.Frame(0.016);
  // Awake and OnEnable run inside AddComponent, hence before "spawned". Start and the first Update
  // wait for the second frame, even though the first update pass was still under way.
  EXPECT_EQ(log, (Log{"late.Awake", "late.OnEnable", "spawned", "late.Start", "late.Update"}));
}

TEST(Lifecycle, ComponentSwitchIsSeparateFromObjectActivation) {
  Log log;
  World world;
  GameObject& o = world.CreateObject("o");
  auto& r = o.AddComponent<Recorder>(log, "r");
  world.Frame(0.016);
  log.clear();

  r.SetEnabled(false);
  EXPECT_EQ(log, (Log{"r.OnDisable"}));
  o.SetActive(false);  // already disabled: nothing more to say
  o.SetActive(true);   // still switched off
  EXPECT_FALSE(r.IsActiveAndEnabled());
  world.Frame(0.016);
  EXPECT_EQ(log, (Log{"r.OnDisable"}));

  o.SetActive(false);
  r.SetEnabled(true);  // switched on while hidden: waits for the object
  EXPECT_TRUE(r.IsEnabled());
  EXPECT_FALSE(r.IsActiveAndEnabled());
  o.SetActive(true);
  world.Frame(0.016);
  // There is no second r.Start, since the component had already started in the first frame.
  EXPECT_EQ(log, (Log{"r.OnDisable", "r.OnEnable", "r.Update"}));
}

TEST(Lifecycle, DisabledComponentIsAwokenButNotEnabledOrStarted) {
  Log log;
  World world;
  {
    World::BuildScope scope(world);
    // The scope matters: without it AddComponent would call OnEnable before SetEnabled could
    // switch the component off.
    world.CreateObject("o").AddComponent<Recorder>(log, "r").SetEnabled(false);
  }
  world.Frame(0.016);
  EXPECT_EQ(log, (Log{"r.Awake"}));
}

TEST(Lifecycle, DeactivatingChildOfInactiveParentAndReactivatingFollowsHierarchy) {
  Log log;
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c", &parent);
  child.AddComponent<Recorder>(log, "c");
  parent.SetActive(false);
  // The child's own flag is still on; its component is disabled because the parent is hidden.
  EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable", "c.OnDisable"}));
  log.clear();
  // Already hidden through the parent, so this changes the flag without calling a hook.
  child.SetActive(false);
  parent.SetActive(true);  // the child's own flag keeps it hidden
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  child.SetActive(true);
  EXPECT_EQ(log, (Log{"c.OnEnable"}));
}

TEST(Lifecycle, HidingARunningObjectDuringABuildTakesEffectAtOnce) {
  Log log;
  World world;
  GameObject& running = world.CreateObject("running");
  running.AddComponent<Recorder>(log, "run");
  world.Frame(0.016);
  log.clear();
  {
    World::BuildScope scope(world);
    // A build scope holds back the waking of new objects, but not the OnDisable of one already
    // running.
    running.SetActive(false);
    EXPECT_EQ(log, (Log{"run.OnDisable"}));
  }
  world.Frame(0.016);
  EXPECT_EQ(log, (Log{"run.OnDisable"}));  // no Update while hidden
}

TEST(Lifecycle, DestroyingAComponentTwiceInOneFrameIsSafe) {
  Log log;
  World world;
  GameObject& o = world.CreateObject("o");
  auto& r = o.AddComponent<Recorder>(log, "r");
  world.Destroy(r);
  world.Destroy(r);
  // Asks for the same component a third time, now through its object.
  world.Destroy(o);
  world.Frame(0.016);
  // Each hook appears once despite the three requests, and the component still gets its Start and
  // Update before the frame ends.
  EXPECT_EQ(log,
            (Log{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
  Log log;
  World world;
  GameObject& o = world.CreateObject("o");
  auto& r = o.AddComponent<Recorder>(log, "r");
  world.Destroy(r);
  world.Frame(0.016);
  // The object stays and no longer finds the component, so later lookups cannot return a dead
  // pointer.
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(world.ObjectCount(), 1u);
}

// Calls `act` from its Update, once, then records its updates.
struct Actor : Component {
  Log* log = nullptr;
  std::string name;
  std::function<void()> act;
  void Update() override {
    log->push_back(name);
    // The exchange empties act before the call, so it runs once, and the local copy keeps the
    // callable alive while it runs.
    if (auto a = std::exchange(act, nullptr)) a();
  }
};

TEST(Lifecycle, UpdatesRunInOrderOfAdditionHoweverComponentsAreSwitched) {
  Log log;
  World world;
  std::vector<Actor*> actors;
  for (const char* name : {"a", "b", "c", "d"}) {
    auto& actor = world.CreateObject(name).AddComponent<Actor>();
    actor.log = &log;
    actor.name = name;
    // The pointers are kept while more objects and components are added, so components must not
    // move in memory.
    actors.push_back(&actor);
  }
  world.Frame(0.016);
  Actor& a = *actors[0];
  Actor& b = *actors[1];
  Actor& c = *actors[2];
  Actor& d = *actors[3];
  // Switched back on in another order, they still update in the order they were added.
  for (Actor* x : actors) x->SetEnabled(false);
  d.SetEnabled(true);
  b.SetEnabled(true);
  a.SetEnabled(true);
  log.clear();
  world.Frame(0.016);
  // "c" was left off; the others follow the order of addition, not the d, b, a order of switching
  // on.
  EXPECT_EQ(log, (Log{"a", "b", "d"}));

  // During a pass: one switched on ahead of the caller is called in this pass, one behind it
  // waits for the next; one switched off ahead of the caller is skipped.
  a.SetEnabled(false);
  // The order is a, b, c, d, so from inside b's update "a" lies behind while "c" and "d" lie
  // ahead.
  b.act = [&] {
    a.SetEnabled(true);
    c.SetEnabled(true);
    d.SetEnabled(false);
  };
  log.clear();
  world.Frame(0.016);
  world.Frame(0.016);
  // The first pass gives b, c: "a" came on too late and "d" went off in time. The second gives a,
  // b, c.
  EXPECT_EQ(log, (Log{"b", "c", "a", "b", "c"}));
}

TEST(Lifecycle, EachHookReachesTheComponentsThatHaveIt) {
  Log log;
  World world;
  struct Fixed : Component {
    Log* log = nullptr;
    void FixedUpdate() override { log->push_back("fixed"); }
  };
  struct Late : Component {
    Log* log = nullptr;
    void LateUpdate() override { log->push_back("late"); }
  };
  struct Base : Component {
    Log* log = nullptr;
    void Update() override { log->push_back("update"); }
  };
  struct Derived : Base {};  // inherits its hook from a base of its own
  GameObject& o = world.CreateObject("o");
  // Added in the reverse of the expected order, so the log can only come from the order of the
  // phases within a frame.
  o.AddComponent<Late>().log = &log;
  o.AddComponent<Derived>().log = &log;
  o.AddComponent<Fixed>().log = &log;
  // Each frame of 0.02 s is expected to hold exactly one fixed step, which runs before the update.
  for (int i = 0; i < 3; ++i) world.Frame(0.02);
  EXPECT_EQ(log,
            (Log{"fixed", "update", "late", "fixed", "update", "late", "fixed", "update", "late"}));
}

TEST(Scenes, ObjectsMovedUnderAPersistentParentSurviveTheLoadWithTheirChildren) {
  World world;
  world.RegisterScene("A", [](World& w) {
    GameObject& keeper = w.CreateObject("Keeper");
    w.DontDestroyOnLoad(keeper);
    GameObject& item = w.CreateObject("Item");
    w.CreateObject("Part", &item);
    // The item already has its child when it moves, so persistence has to reach the whole subtree
    // and not just the object moved.
    item.SetParent(&keeper);
  });
  world.RegisterScene("B", [](World&) {});
  ASSERT_TRUE(world.LoadSceneNow("A"));
  GameObject* part = world.FindObject("Part");
  ASSERT_NE(part, nullptr);
  part->SetParent(nullptr);  // a root now, and still one of the persistent objects
  ASSERT_TRUE(world.LoadScene(1));
  world.Frame(0.016);
  EXPECT_EQ(world.SceneName(), "B");
  EXPECT_NE(world.FindObject("Item"), nullptr);
  // The same pointer shows that the object itself survived and was not built anew.
  EXPECT_EQ(world.FindObject("Part"), part);
  // Only indices 0 and 1 are registered, so 7 is refused.
  EXPECT_FALSE(world.LoadScene(7));
}

TEST(Scenes, ANewWorldStartsWithNoSingletonsOrScenes) {
  struct Manager : Component {};
  {
    World first;
    Manager& m = first.CreateObject("M").AddComponent<Manager>();
    // The entry is looked up by type and belongs to this world, so it must not show up in a world
    // made later.
    first.Instances().Set(&m);
    first.RegisterScene("A", [](World&) {});
    EXPECT_EQ(first.Instances().Get<Manager>(), &m);
  }
  World second;
  EXPECT_EQ(second.Instances().Get<Manager>(), nullptr);
  EXPECT_EQ(second.SceneCount(), 0);
  EXPECT_EQ(second.GetTime().FrameCount(), 0u);
}

}  // namespace
}  // namespace sb
