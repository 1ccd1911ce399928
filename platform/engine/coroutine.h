#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace sb {

class CoroutineScheduler;

// What a running sequence is waiting for. One per started sequence, shared by the sequences
// it awaits in turn.
struct CoroutineWait {
  enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until };
  Kind kind = Kind::None;
  double until = 0;                 // game or real time at which the wait is over
  std::uint64_t frame = 0;          // frame in which the wait began
  std::function<bool()> predicate;  // for Until
  std::coroutine_handle<> leaf;     // the innermost sequence, resumed when the wait is over
  CoroutineScheduler* scheduler = nullptr;
  bool done = false;
};

// A timed sequence: a C++20 coroutine that waits in game time, real time, for a condition, or
// for the next frame. Start it with Component::StartCoroutine, or `co_await` it from another
// sequence to run it as one step.
class Coroutine {
 public:
  struct promise_type {
    CoroutineWait* wait = nullptr;
    std::coroutine_handle<> continuation;

    Coroutine get_return_object() {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation) {
          p.wait->leaf = p.continuation;
          return p.continuation;
        }
        p.wait->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle GetHandle() const { return handle_; }

  // Awaiting a sequence runs it inside the caller, which goes on when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.wait = parent.promise().wait;
    child.continuation = parent;
    child.wait->leaf = handle_;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies one started sequence, for StopCoroutine. Zero is "none".
struct CoroutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const CoroutineHandle&) const = default;
};

namespace detail {
void BeginWait(CoroutineWait& wait, CoroutineWait::Kind kind, double seconds,
               std::function<bool()> predicate);
}

// Waits this many seconds of game time (stands still while the time scale is 0).
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    detail::BeginWait(*h.promise().wait, CoroutineWait::Kind::GameSeconds, seconds, {});
    h.promise().wait->leaf = h;
  }
  void await_resume() const noexcept {}
};

// Waits this many seconds of real time (goes on while the game is paused).
struct WaitRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    detail::BeginWait(*h.promise().wait, CoroutineWait::Kind::RealSeconds, seconds, {});
    h.promise().wait->leaf = h;
  }
  void await_resume() const noexcept {}
};

// Waits until the condition holds; checked once a frame, from the next frame on.
//   co_await WaitUntil{[this] { return IsReady; }};
// g++ 12 runs the destructors of temporaries in a co_await expression twice. The condition is
// kept behind a unique_ptr, whose destructor clears it, so a second run of ~WaitUntil finds
// nothing left to free. A lambda written inside the co_await is such a temporary itself: give
// it only captures without destructors (this, pointers, references, numbers), or name it first
// (`auto done = [p] { … }; co_await WaitUntil{done};`).
struct WaitUntil {
  template <class F>
  requires std::is_invocable_r_v<bool, F&> WaitUntil(
      F condition)  // NOLINT(google-explicit-constructor): used as WaitUntil{lambda}
      : predicate(std::make_unique<std::function<bool()>>(std::move(condition))) {}
  WaitUntil(WaitUntil&&) noexcept = default;
  WaitUntil& operator=(WaitUntil&&) noexcept = default;

  std::unique_ptr<std::function<bool()>> predicate;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    detail::BeginWait(*h.promise().wait, CoroutineWait::Kind::Until, 0,
                      predicate ? *predicate : std::function<bool()>{});
    h.promise().wait->leaf = h;
  }
  void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    detail::BeginWait(*h.promise().wait, CoroutineWait::Kind::NextFrame, 0, {});
    h.promise().wait->leaf = h;
  }
  void await_resume() const noexcept {}
};

}  // namespace sb
