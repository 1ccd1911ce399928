#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/hook_list.h"
#include "platform/engine/instance_registry.h"
#include "platform/engine/invoke_scheduler.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_builder.h"
#include "platform/engine/service_registry.h"
#include "platform/engine/time.h"

namespace sb {

// Owns the persistent objects, the loaded scene, the clocks and the services, and runs frames:
// input → fixed steps (FixedUpdate, physics, triggers) → Update → delayed calls → sequences →
// LateUpdate → tweens → render → end of frame (destruction, scene load).
class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // --- objects ---------------------------------------------------------------
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Destruction happens at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  const std::vector<std::unique_ptr<GameObject>>& SceneRoots() const { return sceneRoots_; }
  const std::vector<std::unique_ptr<GameObject>>& PersistentRoots() const {
    return persistentRoots_;
  }

  // Depth first over the scene's objects, then the persistent ones.
  GameObject* FindObject(std::string_view name, bool includeInactive = false) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag,
                                              bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto* roots : {&sceneRoots_, &persistentRoots_}) {
      for (const auto& r : *roots) {
        if (T* t = r->template GetComponentInChildren<T>(includeInactive)) return t;
      }
    }
    return nullptr;
  }

  // --- scenes ----------------------------------------------------------------
  // Scenes get build indices in the order they are registered.
  void RegisterScene(std::string name, SceneBuilder builder);
  // Takes effect at the end of the current frame. False for an unknown scene.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Replaces the loaded scene at once (start-up, tests).
  bool LoadSceneNow(std::string_view name);
  const std::string& SceneName() const { return sceneName_; }
  int SceneIndex() const { return sceneIndex_; }
  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  const std::string& SceneNameAt(int index) const { return scenes_.at(index).name; }

  // Holds back Awake/OnEnable of new objects until the scope ends, as a scene load does.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    ~BuildScope();

   private:
    World& world_;
  };

  // --- frames ----------------------------------------------------------------
  void Frame(double realDelta);

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  // True while the world is being torn down: objects are going, not being hidden.
  bool IsShuttingDown() const { return shuttingDown_; }
  ServiceRegistry& Services() { return services_; }
  const ServiceRegistry& Services() const { return services_; }
  InstanceRegistry& Instances() { return instances_; }
  InvokeScheduler& Invokes() { return invokes_; }
  CoroutineScheduler& Coroutines() { return coroutines_; }
  Random& GetRandom() { return random_; }

  std::size_t ObjectCount() const;
  // Changes whenever an object is created, destroyed or moved in the hierarchy (a new parent,
  // another place among its siblings, kept across loads) and whenever a component is added or
  // destroyed: what a walk over the objects found stays true while it is the same.
  std::uint64_t HierarchyVersion() const { return hierarchyVersion_; }

 private:
  friend class GameObject;
  friend class Component;

  enum FrameHook { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kHookCount };

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };

  // Lifecycle, called by GameObject and Component.
  void OnComponentAdded(Component& c);
  void OnActiveChanged(GameObject& object);
  void OnEnabledChanged(Component& c);
  void Propagate(GameObject& object, bool activeInHierarchy);
  void WakeSubtree(GameObject& object);  // runs the held-back lifecycle after a build
  void WakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);

  // The hook lists hold exactly the live, started components (less the hooks they lack).
  void Admit(Component& c);
  void Withdraw(Component& c);
  void DropHook(Component& c, FrameHook hook);
  template <class F>
  void RunHook(FrameHook hook, F&& f);

  void RunStarts();
  void EndOfFrame();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void DisableSubtree(GameObject& object);
  void DestroySubtreeComponents(GameObject& object);
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void UnloadScene();
  void BuildScene(int index);
  int IndexOf(std::string_view name) const;

  // Declared first so that it is destroyed last: objects reach services as they go.
  ServiceRegistry services_;
  Time time_;
  Random random_;
  InstanceRegistry instances_;
  InvokeScheduler invokes_{time_};
  CoroutineScheduler coroutines_{time_};

  std::vector<std::unique_ptr<GameObject>> sceneRoots_;
  std::vector<std::unique_ptr<GameObject>> persistentRoots_;
  std::vector<SceneEntry> scenes_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;

  std::array<HookList, kHookCount> hookLists_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t hierarchyVersion_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  double fixedAccumulator_ = 0;
  int buildDepth_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace sb
