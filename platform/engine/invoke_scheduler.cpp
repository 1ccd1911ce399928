#include "platform/engine/invoke_scheduler.h"

#include <algorithm>

#include "platform/engine/time.h"

namespace sb {

void InvokeScheduler::Add(Component& owner, std::string name, double delay, double interval,
                          std::function<void()> call) {
  entries_.push_back(Entry{&owner, std::move(name), time_.GameTime() + std::max(0.0, delay),
                           interval, nextOrder_++, std::move(call)});
}

void InvokeScheduler::Cancel(const Component& owner, std::string_view name) {
  for (auto& e : entries_) {
    if (e.owner == &owner && e.name == name) e.cancelled = true;
  }
}

void InvokeScheduler::CancelAll(const Component& owner) {
  for (auto& e : entries_) {
    if (e.owner == &owner) e.cancelled = true;
  }
}

bool InvokeScheduler::IsInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == &owner && e.name == name;
  });
}

void InvokeScheduler::RunDue() {
  const double now = time_.GameTime() + 1e-9;
  // Calls run in order of when they fall due; a call added while running waits for a later pass.
  for (;;) {
    Entry* next = nullptr;
    for (auto& e : entries_) {
      if (e.cancelled || e.due > now) continue;
      if (!next || e.due < next->due || (e.due == next->due && e.order < next->order)) next = &e;
    }
    if (!next) break;
    std::function<void()> call = next->call;
    if (next->interval >= 0) {
      // A repeat with no interval would loop for ever within one frame; it runs once a frame.
      next->due = next->interval > 0 ? next->due + next->interval : now + 1e-6;
      next->order = nextOrder_++;
      if (next->due <= now) next->due = now + 1e-6;
    } else {
      next->cancelled = true;
    }
    call();
  }
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace sb
