#pragma once

namespace sb {

// Holds a flag up for as long as it lives. A sequence that keeps one in its frame clears the
// flag however it ends: finished, stopped, or with its owner destroyed.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;
  ~RunningFlag() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace sb
