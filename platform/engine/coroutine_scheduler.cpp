#include "platform/engine/coroutine_scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"

namespace sb {

namespace detail {
void BeginWait(CoroutineWait& wait, CoroutineWait::Kind kind, double seconds,
               std::function<bool()> predicate) {
  const Time& t = wait.scheduler->GetTime();
  wait.kind = kind;
  wait.frame = t.FrameCount();
  wait.predicate = std::move(predicate);
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (kind == CoroutineWait::Kind::GameSeconds) wait.until = t.GameTime() + seconds;
  if (kind == CoroutineWait::Kind::RealSeconds) wait.until = t.RealTime() + seconds;
}
}  // namespace detail

CoroutineScheduler::~CoroutineScheduler() = default;

CoroutineHandle CoroutineScheduler::Start(Component& owner, Coroutine sequence) {
  if (!sequence.Valid()) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = &owner;
  entry->sequence = std::move(sequence);
  entry->wait.scheduler = this;
  entry->sequence.GetHandle().promise().wait = &entry->wait;
  entry->wait.leaf = entry->sequence.GetHandle();
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  RunStep(e);
  if (e.wait.done || e.stopped) {
    if (depth_ == 0) Compact();
    return {};
  }
  return {e.id};
}

void CoroutineScheduler::RunStep(Entry& e) {
  const Entry* previous = running_;
  running_ = &e;
  ++depth_;
  e.wait.kind = CoroutineWait::Kind::None;
  struct Restore {
    CoroutineScheduler& s;
    const Entry* previous;
    ~Restore() {
      s.running_ = previous;
      --s.depth_;
    }
  } restore{*this, previous};
  e.wait.leaf.resume();
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
  for (auto& e : entries_) {
    if (e->id == handle.id) e->stopped = true;
  }
  if (depth_ == 0) Compact();
}

void CoroutineScheduler::StopAll(const Component& owner) {
  for (auto& e : entries_) {
    if (e->owner == &owner) e->stopped = true;
  }
  if (depth_ == 0) Compact();
}

bool CoroutineScheduler::WaitIsOver(const Entry& e) const {
  const CoroutineWait& w = e.wait;
  if (time_.FrameCount() <= w.frame) return false;  // never in the frame the wait began
  switch (w.kind) {
    case CoroutineWait::Kind::None:
    case CoroutineWait::Kind::NextFrame:
      return true;
    case CoroutineWait::Kind::GameSeconds:
      return time_.GameTime() >= w.until - 1e-9;
    case CoroutineWait::Kind::RealSeconds:
      return time_.RealTime() >= w.until - 1e-9;
    case CoroutineWait::Kind::Until:
      return !w.predicate || w.predicate();
  }
  return true;
}

void CoroutineScheduler::Resume() {
  // Sequences started during this pass wait for the next frame. The pass counts as a step, so
  // nothing (not even a WaitUntil condition that stops a sequence) frees an entry under it.
  ++depth_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || e.wait.done || !WaitIsOver(e)) continue;
    RunStep(e);
  }
  --depth_;
  Compact();
}

void CoroutineScheduler::Compact() {
  // Destroying a frame that is running is not allowed, so finished and stopped sequences are
  // removed only from outside any step.
  if (depth_ != 0) return;
  std::vector<std::unique_ptr<Entry>> finished;
  auto it = std::stable_partition(entries_.begin(), entries_.end(),
                                  [](const auto& e) { return !e->stopped && !e->wait.done; });
  std::move(it, entries_.end(), std::back_inserter(finished));
  entries_.erase(it, entries_.end());
  // `finished` goes out of scope here; a frame's destructors may stop or start other sequences.
}

std::size_t CoroutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const auto& e) { return !e->stopped && !e->wait.done; }));
}

}  // namespace sb
