#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/coroutine.h"

namespace sb {

class Component;
class Time;

// Runs the started sequences of one world: resumes each whose wait is over, once a frame.
class CoroutineScheduler {
 public:
  explicit CoroutineScheduler(const Time& time) : time_(time) {}
  ~CoroutineScheduler();

  // Runs the sequence up to its first wait. Returns an empty handle if it finished at once.
  CoroutineHandle Start(Component& owner, Coroutine sequence);
  void Stop(CoroutineHandle handle);
  void StopAll(const Component& owner);
  void Resume();  // the frame's "sequences resumed" phase
  std::size_t RunningCount() const;

  const Time& GetTime() const { return time_; }

 private:
  struct Entry {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Coroutine sequence;
    CoroutineWait wait;
    bool stopped = false;
  };
  bool WaitIsOver(const Entry& e) const;
  void RunStep(Entry& e);
  void Compact();

  const Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  const Entry* running_ = nullptr;
  int depth_ = 0;
};

}  // namespace sb
