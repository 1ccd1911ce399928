#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

class Component;
class Time;

// Delayed and repeating calls by name, counted in game time.
class InvokeScheduler {
 public:
  explicit InvokeScheduler(const Time& time) : time_(time) {}

  void Add(Component& owner, std::string name, double delay, double interval,
           std::function<void()> call);
  void Cancel(const Component& owner, std::string_view name);
  void CancelAll(const Component& owner);
  bool IsInvoking(const Component& owner, std::string_view name) const;
  void RunDue();  // the frame's "delayed and repeating calls" phase

 private:
  struct Entry {
    Component* owner;
    std::string name;
    double due;
    double interval;  // < 0: once
    std::uint64_t order;
    std::function<void()> call;
    bool cancelled = false;
    bool held = false;  // added during a pass: first due in a later one
  };
  const Time& time_;
  std::vector<Entry> entries_;
  std::uint64_t nextOrder_ = 0;
  bool running_ = false;
};

}  // namespace sb
