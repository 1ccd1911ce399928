#pragma once

#include <cstdint>
#include <vector>

namespace sb {

class Component;

// The live components that have one frame hook (FixedUpdate, Update or LateUpdate), kept in
// the order they were added to the world, so a pass touches only what it calls. Entries are
// keyed by the component's order number; a component that leaves during a pass leaves a hole,
// so the pass never shifts under itself, and holes are swept out between passes.
class HookList {
 public:
  void Insert(Component& component, std::uint64_t order);
  void Remove(std::uint64_t order);

  // Calls `f` on each member in order. Members that join during the pass are called too when
  // their order is before `limit` and after the one being called, as if the pass had looked
  // at every component added before it began.
  template <class F>
  void ForEach(std::uint64_t limit, F&& f) {
    passing_ = true;
    for (cursor_ = 0; cursor_ < entries_.size() && entries_[cursor_].order < limit; ++cursor_) {
      if (Component* c = entries_[cursor_].component) f(*c);
    }
    passing_ = false;
    if (holes_ * 4 > entries_.size()) Compact();
  }

  std::size_t Size() const { return entries_.size() - holes_; }

 private:
  struct Entry {
    std::uint64_t order;
    Component* component;  // nullptr: a hole left by a member that went
  };

  std::size_t Find(std::uint64_t order) const;  // first entry whose order is not below
  void Compact();

  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
  std::size_t cursor_ = 0;
  bool passing_ = false;
};

}  // namespace sb
