/*
 * Owns the object trees and drives the life of their components through each frame. Roots live in
 * two lists, one emptied on a scene change and one kept; children belong to their parent. A
 * component is woken, enabled, queued for Start and only then admitted to the frame hook lists,
 * while BuildScope holds waking back until a whole scene exists. Destroy and LoadScene only record
 * a request, which EndOfFrame carries out after rendering. Callbacks can change the trees while
 * they are walked, so those loops go by index and read the flags again.
 */
#include "platform/engine/world.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace sb {

World::World() = default;

World::~World() {
  shuttingDown_ = true;
  // Services are told while the objects still exist. Scene objects then go before the persistent
  // ones, so a scene's OnDestroy can still reach a manager.
  services_.ForEach([&](Service& s) { s.OnWorldShutdown(*this); });
  while (!sceneRoots_.empty()) DestroyNow(*sceneRoots_.back());
  while (!persistentRoots_.empty()) DestroyNow(*persistentRoots_.back());
  instances_.ClearAll();
}

// --- objects -------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  if (parent) {
    // A child takes its parent's persistence and activity directly; with no components yet, there
    // is nothing to wake.
    ref.parent_ = parent;
    ref.persistent_ = parent->persistent_;
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(object));
  } else {
    sceneRoots_.push_back(std::move(object));
  }
  ++hierarchyVersion_;
  return ref;
}

void World::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  // The object stays in its tree until EndOfFrame; the flag hides it from searches and stops a
  // second queueing.
  object.destroyRequested_ = true;
  destroyQueue_.push_back(&object);
}

void World::Destroy(Component& component) {
  // Queued once: a second request in the same frame must not free it twice.
  if (component.destroyed_ || component.destroyQueued_) return;
  component.destroyQueued_ = true;
  componentDestroyQueue_.push_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  if (root->persistent_) return;
  // Detach picks the list to search by persistent_, so the flag may change only after the root has
  // left sceneRoots_.
  std::unique_ptr<GameObject> owned = Detach(*root);
  root->MarkPersistent(true);
  persistentRoots_.push_back(std::move(owned));
}

std::unique_ptr<GameObject> World::Detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_
                              : (object.persistent_ ? persistentRoots_ : sceneRoots_);
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  object.parent_ = nullptr;
  object.transform_.ParentChanged();
  ++hierarchyVersion_;
  return owned;
}

namespace {
template <class F>
bool VisitDepthFirst(const std::vector<std::unique_ptr<GameObject>>& roots, bool includeInactive,
                     F&& f) {
  for (const auto& r : roots) {
    if (!includeInactive && !r->ActiveInHierarchy()) continue;
    if (f(*r)) return true;
    if (VisitDepthFirst(r->Children(), includeInactive, f)) return true;
  }
  return false;
}
}  // namespace

GameObject* World::FindObject(std::string_view name, bool includeInactive) const {
  GameObject* found = nullptr;
  auto match = [&](GameObject& o) {
    if (o.Name() != name || o.IsDestroyRequested()) return false;
    found = &o;
    return true;
  };
  // Scene objects are searched first, so one of them wins over a persistent object of the same
  // name.
  if (!VisitDepthFirst(sceneRoots_, includeInactive, match)) {
    VisitDepthFirst(persistentRoots_, includeInactive, match);
  }
  return found;
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag,
                                                   bool includeInactive) const {
  std::vector<GameObject*> out;
  auto collect = [&](GameObject& o) {
    if (o.CompareTag(tag) && !o.IsDestroyRequested()) out.push_back(&o);
    return false;
  };
  VisitDepthFirst(sceneRoots_, includeInactive, collect);
  VisitDepthFirst(persistentRoots_, includeInactive, collect);
  return out;
}

std::size_t World::ObjectCount() const {
  std::size_t n = 0;
  auto count = [&](GameObject&) {
    ++n;
    return false;
  };
  VisitDepthFirst(sceneRoots_, true, count);
  VisitDepthFirst(persistentRoots_, true, count);
  return n;
}

// --- lifecycle -------------------------------------------------------------------

void World::OnComponentAdded(Component& c) {
  ++hierarchyVersion_;
  // This number is the key in the hook lists, so a component switched off and on again returns to
  // its old place in a pass.
  c.order_ = nextOrder_++;
  if (buildDepth_ == 0 && c.object_->activeInHierarchy_) WakeComponent(c);
}

void World::WakeComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have disabled, hidden or destroyed the component, or enabled it through a nested
  // call, so each condition is read afresh.
  if (c.enabled_ && !c.live_ && c.object_->activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
}

// live_ is set before OnEnable, so a callback that switches the component off again goes through
// DisableComponent. Until it has started it waits for Start; after that it rejoins the hook lists
// at once.
void World::EnableComponent(Component& c) {
  c.live_ = true;
  c.OnEnable();
  if (!c.started_) {
    startQueue_.push_back(&c);
  } else {
    Admit(c);
  }
}

void World::DisableComponent(Component& c) {
  c.live_ = false;
  // Withdrawn first, so a running pass no longer calls the component whatever OnDisable does.
  // Coroutines are not stopped here.
  Withdraw(c);
  c.OnDisable();
}

void World::Admit(Component& c) {
  if (c.listed_ || !c.live_ || !c.started_ || c.destroyed_) return;
  c.listed_ = true;
  for (int h = 0; h < kHookCount; ++h) {
    if (c.hooks_ & (1u << h)) hookLists_[static_cast<std::size_t>(h)].Insert(c, c.order_);
  }
}

void World::Withdraw(Component& c) {
  if (!c.listed_) return;
  c.listed_ = false;
  for (int h = 0; h < kHookCount; ++h) {
    if (c.hooks_ & (1u << h)) hookLists_[static_cast<std::size_t>(h)].Remove(c.order_);
  }
}

void World::DropHook(Component& c, FrameHook hook) {
  const auto bit = static_cast<std::uint8_t>(1u << hook);
  if (!(c.hooks_ & bit)) return;
  // With the bit cleared, a later Admit leaves this list out. For hook 1 the mask is 2, so hooks_
  // 7 becomes 5.
  c.hooks_ = static_cast<std::uint8_t>(c.hooks_ & ~bit);
  if (c.listed_) hookLists_[hook].Remove(c.order_);
}

void World::OnEnabledChanged(Component& c) {
  if (c.destroyed_ || !c.object_->activeInHierarchy_) return;
  // Switching off is never held back: a live component must not go on receiving updates.
  if (!c.enabled_ && c.live_) {
    DisableComponent(c);
  } else if (c.enabled_ && !c.live_ && buildDepth_ == 0) {
    WakeComponent(c);
  }
}

void World::OnActiveChanged(GameObject& object) {
  const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  const bool now = object.activeSelf_ && parentActive;
  if (now != object.activeInHierarchy_) Propagate(object, now);
}

void World::Propagate(GameObject& object, bool active) {
  object.activeInHierarchy_ = active;
  // A build holds back waking only; deactivation takes effect at once, so that nothing of an
  // already running object keeps updating while it is hidden.
  if (buildDepth_ == 0 || !active) {
    // Callbacks may add components or change activity again; indices and flags are re-read.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
      Component& c = *object.components_[i];
      // A callback has flipped the object again, and the nested Propagate has already dealt with
      // the newer state; going on would undo it.
      if (object.activeInHierarchy_ != active) return;
      if (active) {
        WakeComponent(c);
      } else {
        if (c.live_) DisableComponent(c);
        // Done for disabled components too, since DisableComponent leaves coroutines running.
        coroutines_.StopAll(c);
      }
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    if (child.activeSelf_ && child.activeInHierarchy_ != (active && object.activeInHierarchy_)) {
      Propagate(child, active && object.activeInHierarchy_);
    }
  }
}

World::BuildScope::BuildScope(World& world) : world_(world) {
  ++world_.buildDepth_;
}

World::BuildScope::~BuildScope() {
  // Only the outermost build wakes anything, so what nested builds create is complete before the
  // first Awake.
  if (--world_.buildDepth_ > 0) return;
  // Copied first: an Awake may create a root or make one persistent, which would upset a walk over
  // the lists themselves.
  std::vector<GameObject*> roots;
  for (const auto* list : {&world_.sceneRoots_, &world_.persistentRoots_}) {
    for (const auto& r : *list) roots.push_back(r.get());
  }
  for (GameObject* r : roots) world_.WakeSubtree(*r);
}

void World::WakeSubtree(GameObject& object) {
  if (!object.activeInHierarchy_ || object.destroyRequested_) return;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    WakeComponent(*object.components_[i]);
    if (!object.activeInHierarchy_) return;
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) WakeSubtree(*object.children_[i]);
}

// --- scenes ----------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) {
  const int existing = IndexOf(name);
  if (existing >= 0) {
    scenes_[static_cast<std::size_t>(existing)].builder = std::move(builder);
    return;
  }
  scenes_.push_back({std::move(name), std::move(builder)});
}

int World::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool World::LoadScene(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Log::Error("no scene is registered under the name \"" + std::string(name) + "\"");
    return false;
  }
  // Only noted here; EndOfFrame makes the switch, and of several requests in one frame the last
  // wins.
  pendingScene_ = index;
  return true;
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    Log::Error("no scene has the build index " + std::to_string(buildIndex));
    return false;
  }
  pendingScene_ = buildIndex;
  return true;
}

// Works at once: the old scene's objects are freed before this returns, so the caller must not use
// one afterwards. An unknown name leaves the current scene as it is.
bool World::LoadSceneNow(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) return false;
  UnloadScene();
  BuildScene(index);
  return true;
}

void World::UnloadScene() {
  while (!sceneRoots_.empty()) DestroyNow(*sceneRoots_.back());
}

void World::BuildScene(int index) {
  const SceneEntry& scene = scenes_[static_cast<std::size_t>(index)];
  sceneName_ = scene.name;
  sceneIndex_ = index;
  // The scope closes after the builder has run, so each Awake already sees the new scene's name
  // and index.
  BuildScope scope(*this);
  if (scene.builder) scene.builder(*this);
}

// --- destruction -------------------------------------------------------------------

void World::DisableSubtree(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.live_) DisableComponent(c);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) DisableSubtree(*object.children_[i]);
}

void World::DestroySubtreeComponents(GameObject& object) {
  // Nothing queued may outlive what it points at.
  std::erase(destroyQueue_, &object);
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    // Set before OnDestroy, so a request from inside the callback to destroy or enable this
    // component is ignored.
    c.destroyed_ = true;
    ++hierarchyVersion_;
    if (c.awoken_) c.OnDestroy();
    // Comes after OnDestroy to catch calls and coroutines the callback itself started.
    invokes_.CancelAll(c);
    coroutines_.StopAll(c);
    std::erase(componentDestroyQueue_, &c);
    Withdraw(c);
    services_.ForEach(ServiceHook::ComponentDestroyed,
                      [&](Service& s) { s.OnComponentDestroyed(*this, c); });
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    DestroySubtreeComponents(*object.children_[i]);
  }
  // Comes after the children, so services hear of the deepest objects first.
  services_.ForEach(ServiceHook::ObjectDestroyed,
                    [&](Service& s) { s.OnObjectDestroyed(*this, object); });
}

void World::DestroyNow(GameObject& object) {
  object.destroyRequested_ = true;
  DisableSubtree(object);
  DestroySubtreeComponents(object);
  std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
  std::unique_ptr<GameObject> owned = Detach(object);
  // `owned` is freed here, with its children and components.
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  if (c.live_) DisableComponent(c);
  c.destroyed_ = true;
  ++hierarchyVersion_;
  if (c.awoken_) c.OnDestroy();
  invokes_.CancelAll(c);
  coroutines_.StopAll(c);
  Withdraw(c);
  std::erase(startQueue_, &c);
  services_.ForEach(ServiceHook::ComponentDestroyed,
                    [&](Service& s) { s.OnComponentDestroyed(*this, c); });
  auto& list = c.object_->components_;
  std::erase_if(list, [&](const auto& p) { return p.get() == &c; });
}

void World::EndOfFrame() {
  // Destroying may queue more destruction (OnDestroy of one object destroying another).
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : components) DestroyComponentNow(*c);
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    // An object whose ancestor is also queued goes with the ancestor.
    for (GameObject* o : objects) {
      bool ancestorQueued = false;
      for (GameObject* p = o->parent_; p && !ancestorQueued; p = p->parent_) {
        ancestorQueued = std::find(objects.begin(), objects.end(), p) != objects.end();
      }
      if (!ancestorQueued) DestroyNow(*o);
    }
  }
  if (pendingScene_ >= 0) {
    const int index = pendingScene_;
    // Reset before the switch, so a LoadScene called from the new scene's Awake is kept for the
    // end of the next frame.
    pendingScene_ = -1;
    UnloadScene();
    BuildScene(index);
  }
}

// --- the frame -----------------------------------------------------------------------

void World::RunStarts() {
  while (!startQueue_.empty()) {
    // Taken out first, since Start may enable further components; those land in the emptied queue
    // and start on the next turn of the loop.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (Component* c : queue) {
      // A component switched off and on before its Start is queued twice, and the second entry is
      // skipped. One that is off is dropped here and queued again when next enabled.
      if (c->started_ || !c->live_ || c->destroyed_) continue;
      // Set before Start, so switching off and on inside it rejoins through Admit instead of
      // queueing again.
      c->started_ = true;
      c->Start();
      Admit(*c);
    }
  }
}

// With nextOrder_ at 8 the pass covers orders 0 to 7: an already started component switched on
// midway can still get its turn, while a new one gets order 8 and is left out.
template <class F>
void World::RunHook(FrameHook hook, F&& f) {
  // Components added during the pass wait for the next frame.
  hookLists_[hook].ForEach(nextOrder_, f);
}

void World::Frame(double realDelta) {
  time_.BeginFrame(realDelta);
  services_.ForEach(ServiceHook::FrameStart, [&](Service& s) { s.OnFrameStart(*this); });
  RunStarts();

  fixedAccumulator_ += time_.DeltaTime();
  const double step = Time::kFixedDeltaTime;
  // A frame of 0.05 s with nothing carried over runs two steps of 0.02 and keeps about 0.01 for
  // later. The tolerance stops rounding from delaying a step that is due. While game time stands
  // still, nothing accumulates.
  while (fixedAccumulator_ >= step - 1e-9) {
    fixedAccumulator_ -= step;
    time_.AdvanceFixed();
    RunHook(kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
    services_.ForEach(ServiceHook::FixedStep, [&](Service& s) { s.OnFixedStep(*this, step); });
    RunStarts();
  }

  RunHook(kUpdateHook, [](Component& c) { c.Update(); });
  services_.ForEach(ServiceHook::AfterUpdate, [&](Service& s) { s.OnAfterUpdate(*this); });
  invokes_.RunDue();
  coroutines_.Resume();
  RunHook(kLateUpdateHook, [](Component& c) { c.LateUpdate(); });
  services_.ForEach(ServiceHook::AfterLateUpdate, [&](Service& s) { s.OnAfterLateUpdate(*this); });
  services_.ForEach(ServiceHook::Render, [&](Service& s) { s.OnRender(*this); });
  // Comes after rendering, so an object destroyed this frame is still there to be drawn, and
  // OnFrameEnd sees the world after removals and any scene change.
  EndOfFrame();
  services_.ForEach(ServiceHook::FrameEnd, [&](Service& s) { s.OnFrameEnd(*this); });
}

}  // namespace sb
