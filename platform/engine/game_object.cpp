/*
 * Maintains the tree of scene objects and the ownership that goes with it. An object in the tree
 * is held by one list: its parent's children, or the world's scene or persistent roots. Moving it
 * means taking it out of one list and putting it into another, while the world is told of changes
 * to activity and components.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace sb {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->OnActiveChanged(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) return;  // an object cannot become its own descendant
  }
  // The world pose is read before the parent changes, because afterwards the same local pose would
  // give a different place.
  const Vector3 position = transform_.Position();
  const Quaternion rotation = transform_.Rotation();
  // From here until it joins its new list, this local pointer is the object's only owner.
  std::unique_ptr<GameObject> self = world_->Detach(*this);
  parent_ = parent;
  transform_.ParentChanged();
  if (parent) {
    // The subtree takes over the new parent's persistence. An object moved to the root keeps its
    // own, which selects the root list.
    MarkPersistent(parent->persistent_);
    parent->children_.push_back(std::move(self));
  } else {
    (persistent_ ? world_->persistentRoots_ : world_->sceneRoots_).push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
  }
  world_->OnActiveChanged(*this);
}

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

int GameObject::SiblingIndex() const {
  const auto& list =
      parent_ ? parent_->children_ : (persistent_ ? world_->persistentRoots_ : world_->sceneRoots_);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list =
      parent_ ? parent_->children_ : (persistent_ ? world_->persistentRoots_ : world_->sceneRoots_);
  const int from = SiblingIndex();
  if (from < 0) return;
  // The upper limit is the last valid index, so SetAsLastSibling can pass a huge number.
  const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto self = std::move(list[static_cast<std::size_t>(from)]);
  list.erase(list.begin() + from);
  // The index refers to the list after removal: moving A to 1 in A, B, C gives B, A, C.
  list.insert(list.begin() + to, std::move(self));
  ++world_->hierarchyVersion_;
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : current->children_) {
      // The first match at each level is final: with two children named "Panel", the second is not
      // searched even if the first lacks the rest of the path.
      if (c->name_ == name) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path finds nothing rather than this object.
  return current == this ? nullptr : const_cast<GameObject*>(current);
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    // An earlier child's whole subtree comes before later siblings, so a deep match there wins
    // over a direct child further on.
    if (GameObject* found = c->FindDescendant(name)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

void GameObject::MarkPersistent(bool persistent) {
  persistent_ = persistent;
  for (auto& c : children_) c->MarkPersistent(persistent);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The link is set and the component listed before the world hears of it, so code run from there
  // can already use GetWorld and GetComponent.
  c.object_ = this;
  components_.push_back(std::move(component));
  world_->OnComponentAdded(c);
}

}  // namespace sb
