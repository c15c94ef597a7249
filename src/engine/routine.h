#pragma once
// Routines: multi-frame activities written as C++ coroutines.
//
//   Routine Fall() { while (...) { step(); co_await WaitForFixedUpdate(); } }
//   StartCoroutine(Fall());
//
// Starting a routine runs it at once up to its first wait, so a chain reaction started from inside
// another routine goes depth-first within the call that started it. Waits:
//   co_await WaitForSeconds(s)          seconds of game time (never elapse at time scale 0)
//   co_await WaitForSecondsRealtime(s)  seconds of real time
//   co_await NextFrame()                the next frame's update
//   co_await WaitForFixedUpdate()       after the next physics step
//   co_await WaitForEndOfFrame()        after this frame has been drawn
//   co_await WaitUntil(cond) / WaitWhile(cond)
//   co_await OtherRoutine()             run a routine to its end (same owner)
//   co_await startedCoroutine           wait for a routine already running
//
// A routine run with `co_await OtherRoutine()` is a part of the routine that awaits it: stopping
// that one stops it too (innermost first). A routine started on its own and awaited through its
// handle runs on when its waiter is stopped.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace bg {

class Component;
class Scheduler;

enum class WaitKind { None, Seconds, Realtime, NextFrame, FixedUpdate, EndOfFrame, Condition, Routine };

struct RoutineState;

// The object a coroutine function returns; it does nothing until started.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a pool of recycled blocks: a move starts hundreds of short routines.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine that was not started runs it as a child and waits for its end.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  Handle h_ = nullptr;
};

// Bookkeeping of one running routine, owned by the scheduler.
struct RoutineState {
  Routine::Handle handle = nullptr;
  uint32_t ownerIndex = 0, ownerGeneration = 0;  // the component that started it
  uint64_t id = 0;
  WaitKind wait = WaitKind::None;
  double until = 0;    // Seconds / Realtime
  uint64_t stamp = 0;  // frame or fixed-step number at which the wait was registered
  uint64_t seq = 0;    // registration order, which is the resumption order
  std::function<bool()> condition;
  bool conditionValue = true;             // WaitUntil resumes on true, WaitWhile on false
  bool frameByFrame = false;              // WaitUntilFrameByFrame: waits anew each frame it goes on
  std::shared_ptr<RoutineState> awaited;  // Routine wait
  std::vector<std::weak_ptr<RoutineState>> waiters;
  // Set for a routine run by `co_await Child()`: it is a part of that routine and stops with it.
  std::weak_ptr<RoutineState> parent;
  std::weak_ptr<RoutineState> self;
  bool running = false;
  bool done = false;
  bool stopRequested = false;
};

// Handle to a started routine: lets its starter stop it or wait for it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  // False from the moment it is stopped, also while the step that asked for the stop finishes.
  bool running() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopRequested;
  }
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
  std::shared_ptr<RoutineState> state() const { return state_.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

// Every wait suspends a routine whose stop was asked for during its step, also one that would
// be over at once: a stopped routine goes at its next wait and starts no child there.

// Base of the simple waits: it records itself in the suspending routine's state.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(double s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  double seconds;
};
struct WaitForSecondsRealtime : WaitBase {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  double seconds;
};
struct NextFrame : WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
struct WaitForFixedUpdate : WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
struct WaitForEndOfFrame : WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c, bool resumeOn = true) : cond(std::move(c)), value(resumeOn) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
  std::function<bool()> cond;
  bool value;
  bool frameByFrame = false;
};
inline WaitUntil WaitWhile(std::function<bool()> c) { return WaitUntil(std::move(c), false); }
// As a loop of `co_await NextFrame()` whose body is `step`, ending once it returns true: called
// first on the next frame, then once a frame at the place among that frame's routines such a loop
// would take (one that waits anew each frame goes after those that waited before it). Unlike that
// loop it lets the headless clock pass over frames while it waits, as far as the routine's owner
// allows (Component::QuietFrames, which must count the frames until `step` would end the wait);
// the owner's CatchUp does the steps of the frames passed over.
inline WaitUntil WaitUntilFrameByFrame(std::function<bool()> step) {
  WaitUntil w(std::move(step));
  w.frameByFrame = true;
  return w;
}

}  // namespace bg
