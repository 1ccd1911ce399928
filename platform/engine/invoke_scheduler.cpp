#include "platform/engine/invoke_scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"

namespace sb {

namespace {
// Shorter repeats would call thousands of times in one frame; they run once a frame instead.
constexpr double kShortestInterval = 1e-3;
}  // namespace

void InvokeScheduler::Add(Component& owner, std::string name, double delay, double interval,
                          std::function<void()> call) {
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  if (interval >= 0 && (!std::isfinite(interval) || interval < kShortestInterval)) interval = 0;
  Entry e{&owner,   std::move(name), time_.GameTime() + delay,
          interval, nextOrder_++,    std::move(call)};
  e.held = running_;
  entries_.push_back(std::move(e));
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
  running_ = true;
  for (;;) {
    Entry* next = nullptr;
    for (auto& e : entries_) {
      if (e.cancelled || e.held || e.due > now) continue;
      if (!next || e.due < next->due || (e.due == next->due && e.order < next->order)) next = &e;
    }
    if (!next) break;
    std::function<void()> call = next->call;
    if (next->interval >= 0) {
      // A repeat keeps its rhythm and catches up after a long frame; one with no interval
      // would loop for ever within the frame, so it runs once a frame.
      next->due = next->interval > 0 ? next->due + next->interval : now + 1e-6;
      next->order = nextOrder_++;
    } else {
      next->cancelled = true;
    }
    call();
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
  for (auto& e : entries_) e.held = false;
}

}  // namespace sb
