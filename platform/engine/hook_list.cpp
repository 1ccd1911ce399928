#include "platform/engine/hook_list.h"

#include <algorithm>

namespace sb {

std::size_t HookList::Find(std::uint64_t order) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), order,
                             [](const Entry& e, std::uint64_t o) { return e.order < o; });
  return static_cast<std::size_t>(it - entries_.begin());
}

void HookList::Insert(Component& component, std::uint64_t order) {
  // Components mostly join in the order they were added: at the end.
  if (entries_.empty() || entries_.back().order < order) {
    entries_.push_back({order, &component});
    return;
  }
  const std::size_t at = Find(order);
  if (at < entries_.size() && entries_[at].order == order) {
    if (!entries_[at].component) --holes_;
    entries_[at].component = &component;
    return;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), {order, &component});
  // The pass goes on with the component it was calling, not the one that moved into its place.
  if (passing_ && at <= cursor_) ++cursor_;
}

void HookList::Remove(std::uint64_t order) {
  const std::size_t at = Find(order);
  if (at == entries_.size() || entries_[at].order != order || !entries_[at].component) return;
  entries_[at].component = nullptr;
  ++holes_;
  if (!passing_ && holes_ * 4 > entries_.size()) Compact();
}

void HookList::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
  holes_ = 0;
}

}  // namespace sb
