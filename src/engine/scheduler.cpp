#include "engine/scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/component.h"
#include "engine/log.h"

namespace bg {
namespace {
Scheduler* g_current = nullptr;

RoutineState* StateOf(std::coroutine_handle<Routine::promise_type> h) { return h.promise().state; }

// Recycled blocks in steps of 64 bytes; larger frames go to the heap as before. The game runs on
// one thread, but each thread keeps its own lists so tests on several threads stay sound.
class FramePool {
 public:
  static constexpr std::size_t kStep = 64, kClasses = 32;
  ~FramePool();
  void* Get(std::size_t size) {
    const std::size_t c = (size + kStep - 1) / kStep;
    if (c >= kClasses || free_[c].empty()) return ::operator new(c < kClasses ? c * kStep : size);
    void* p = free_[c].back();
    free_[c].pop_back();
    return p;
  }
  void Put(void* p, std::size_t size) {
    const std::size_t c = (size + kStep - 1) / kStep;
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    free_[c].push_back(p);
  }

 private:
  std::vector<void*> free_[kClasses];
};
// Set once the thread's pool is gone: routines that end later (a world torn down by a static
// destructor) hand their frames straight back to the heap.
thread_local bool t_poolGone = false;
FramePool::~FramePool() {
  t_poolGone = true;
  for (auto& list : free_)
    for (void* p : list) ::operator delete(p);
}
FramePool& Pool() {
  static thread_local FramePool pool;
  return pool;
}
}  // namespace

namespace {
// Routine bookkeeping comes from the same pool as the frames.
template <typename T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: rebinding, as allocate_shared does
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    return static_cast<T*>(t_poolGone ? ::operator new(bytes) : Pool().Get(bytes));
  }
  void deallocate(T* p, std::size_t n) {
    if (t_poolGone) return ::operator delete(p);
    Pool().Put(p, n * sizeof(T));
  }
  template <typename U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

std::shared_ptr<RoutineState> NewState() { return std::allocate_shared<RoutineState>(PoolAllocator<RoutineState>()); }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (t_poolGone) return ::operator new(size);
  return Pool().Get(size);
}
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  if (t_poolGone) return ::operator delete(p);
  Pool().Put(p, size);
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Debug::LogError("routine stopped by an exception");
  }
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  Scheduler* s = Scheduler::Current();
  RoutineState* ps = StateOf(parent);
  if (!s || !ps) return false;
  if (ps->stopRequested) return true;
  auto child = s->StartChild(ps, std::move(*this));
  if (!child || child->done) {
    ps->awaited.reset();
    // The child's step may have stopped this routine: it goes here rather than run on.
    return ps->stopRequested;
  }
  s->RegisterWait(ps, WaitKind::Routine);
  return true;
}

bool Coroutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* ps = StateOf(h);
  Scheduler* s = Scheduler::Current();
  if (!ps || !s) return false;
  if (ps->stopRequested) return true;
  auto target = state_.lock();
  if (!target || target->done || target->stopRequested) return false;
  ps->awaited = target;
  s->RegisterWait(ps, WaitKind::Routine);
  s->AddWaiter(target, ps);
  return true;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  Scheduler* s = Scheduler::Current();
  RoutineState* st = StateOf(h);
  st->until = s->time + seconds;
  s->RegisterWait(st, WaitKind::Seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  Scheduler* s = Scheduler::Current();
  RoutineState* st = StateOf(h);
  st->until = s->realtime + seconds;
  s->RegisterWait(st, WaitKind::Realtime);
}
void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  Scheduler::Current()->RegisterWait(StateOf(h), WaitKind::NextFrame);
}
void WaitForFixedUpdate::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  Scheduler::Current()->RegisterWait(StateOf(h), WaitKind::FixedUpdate);
}
void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  Scheduler::Current()->RegisterWait(StateOf(h), WaitKind::EndOfFrame);
}
bool WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* st = StateOf(h);
  if (!st->stopRequested && !frameByFrame && cond() == value) return false;
  st->condition = std::move(cond);
  st->conditionValue = value;
  st->frameByFrame = frameByFrame;
  Scheduler::Current()->RegisterWait(st, WaitKind::Condition);
  return true;
}

Scheduler::Scheduler() : previous_(g_current) { g_current = this; }
Scheduler::~Scheduler() {
  StopAll();
  if (g_current == this) g_current = previous_;
}
Scheduler* Scheduler::Current() { return g_current; }

void Scheduler::RegisterWait(RoutineState* s, WaitKind kind) {
  SetWait(s, kind);
  s->seq = nextSeq_++;
  s->stamp = kind == WaitKind::FixedUpdate ? fixedStep : frame;
}

Coroutine Scheduler::Start(Component* owner, Routine r) {
  if (!r.valid()) return {};
  auto s = NewState();
  s->handle = r.release();
  s->handle.promise().state = s.get();
  s->ownerIndex = owner ? owner->handleIndex() : 0;
  s->ownerGeneration = owner ? owner->handleGeneration() : 0;
  s->id = nextId_++;
  s->self = s;
  states_.push_back(s);
  Resume(s);
  return Coroutine(s);
}

std::shared_ptr<RoutineState> Scheduler::StartChild(RoutineState* parent, Routine r) {
  if (!r.valid()) return nullptr;
  auto s = NewState();
  s->handle = r.release();
  s->handle.promise().state = s.get();
  s->ownerIndex = parent->ownerIndex;
  s->ownerGeneration = parent->ownerGeneration;
  s->id = nextId_++;
  s->self = s;
  s->parent = parent->self;
  states_.push_back(s);
  AddWaiter(s, parent);
  // Known as the parent's child before its first step, so a stop asked for during that step
  // reaches it.
  parent->awaited = s;
  Resume(s);
  if (s->done) s->waiters.clear();
  return s;
}

void Scheduler::AddWaiter(const std::shared_ptr<RoutineState>& target, RoutineState* waiter) {
  target->waiters.push_back(waiter->self);
}

void Scheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (!s || s->done || !s->handle) return;
  auto keep = s;
  if (s->stopRequested) {
    EndStopped(s);
    return;
  }
  SetWait(s.get(), WaitKind::None);
  s->condition = nullptr;
  s->frameByFrame = false;
  s->awaited.reset();
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->stopRequested) {
    EndStopped(s);
    return;
  }
  if (s->handle.done()) Destroy(s);
  if (!s->done) return;
  // Wake the routines that were waiting for this one.
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  for (auto& w : waiters) {
    auto p = w.lock();
    if (p && !p->done && p->wait == WaitKind::Routine && p->awaited == s) Resume(p);
  }
}

void Scheduler::StopChain(const std::shared_ptr<RoutineState>& s) {
  std::vector<std::shared_ptr<RoutineState>> chain;
  bool midStep = false;
  for (std::shared_ptr<RoutineState> r = s; r && !r->done;) {
    chain.push_back(r);
    midStep |= r->running;
    const std::shared_ptr<RoutineState>& next = r->awaited;
    r = next && next->parent.lock() == r ? next : nullptr;
  }
  if (midStep) {
    // The stop came from inside a step of the chain (a child ending its own board, say): the
    // chain goes when that step is over, so no frame is taken from under code still running on it.
    for (auto& r : chain) r->stopRequested = true;
    return;
  }
  // Innermost first: a child may hold references into the frame of the routine awaiting it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) Destroy(*it);
}

void Scheduler::EndStopped(const std::shared_ptr<RoutineState>& s) {
  std::shared_ptr<RoutineState> cur = s, up = s->parent.lock();
  StopChain(s);
  // The routines awaiting it whose stop waited for this step go now, from the inside out; one
  // still in a step of its own goes when that step ends.
  while (up && !up->done && !up->running && up->stopRequested && up->awaited == cur) {
    Destroy(up);
    cur = up;
    up = cur->parent.lock();
  }
}

void Scheduler::Destroy(const std::shared_ptr<RoutineState>& s) {
  if (s->done) return;
  s->done = true;
  SetWait(s.get(), WaitKind::None);
  s->condition = nullptr;
  s->awaited.reset();
  if (s->handle) {
    auto h = s->handle;
    s->handle = nullptr;
    h.destroy();
  }
}

void Scheduler::Stop(const Coroutine& c) {
  if (auto s = c.state()) StopChain(s);
}

void Scheduler::StopOwnedBy(const Component* owner) {
  if (!owner) return;
  const uint32_t idx = owner->handleIndex(), gen = owner->handleGeneration();
  // Destroying a frame may run destructors that start routines (appended, and left alone here
  // as they were not running when the stop was asked for) or stop others (marked done); the list
  // is only shortened by Compact, which none of that reaches.
  for (size_t i = 0, n = states_.size(); i < n; ++i) {
    RoutineState* s = states_[i].get();
    if (s->done || s->stopRequested || s->ownerIndex != idx || s->ownerGeneration != gen) continue;
    const std::shared_ptr<RoutineState> keep = states_[i];
    StopChain(keep);
  }
}

void Scheduler::StopAll() {
  // Children come after the routines awaiting them: from the back, each goes before its awaiter.
  auto all = states_;
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (!(*it)->done && !(*it)->stopRequested) StopChain(*it);
  Compact();
}

template <typename Ready>
void Scheduler::ResumeReady(Ready ready) {
  // States stay in states_ (and so alive) until the Compact at the end of the pass, so plain
  // pointers are safe within it.
  due_.clear();
  for (auto& s : states_)
    if (!s->done && !s->running && ready(*s)) due_.push_back(s.get());
  if (due_.empty()) return;
  std::sort(due_.begin(), due_.end(), [](const RoutineState* a, const RoutineState* b) { return a->seq < b->seq; });
  auto due = std::move(due_);
  due_.clear();
  for (RoutineState* s : due) {
    // An earlier routine of this pass may have stopped this one or changed what it waits for.
    if (s->done || s->running || !ready(*s)) continue;
    if (s->wait == WaitKind::Condition && s->frameByFrame && s->condition && s->condition() != s->conditionValue) {
      // Asked at its turn and not yet: it waits again from here, as a loop over frames would.
      s->seq = nextSeq_++;
      s->stamp = frame;
      continue;
    }
    ResumeRaw(s);
  }
  due_ = std::move(due);
  Compact();
}

void Scheduler::ResumeRaw(RoutineState* raw) {
  if (auto keep = raw->self.lock()) Resume(keep);
}

void Scheduler::Compact() {
  if (std::none_of(states_.begin(), states_.end(), [](const auto& s) { return s->done; })) return;
  states_.erase(std::remove_if(states_.begin(), states_.end(), [](const auto& s) { return s->done; }), states_.end());
}

void Scheduler::RunFixedStep(uint64_t step) {
  fixedStep = step;
  ResumeReady([step](const RoutineState& s) { return s.wait == WaitKind::FixedUpdate && s.stamp < step; });
}

void Scheduler::RunFramePhase(uint64_t f) {
  frame = f;
  ResumeReady([f](const RoutineState& s) {
    if (s.stamp >= f) return false;
    if (s.wait == WaitKind::NextFrame) return true;
    if (s.wait == WaitKind::Condition) return s.frameByFrame || (s.condition && s.condition() == s.conditionValue);
    return false;
  });
}

void Scheduler::RunTimedPhase(uint64_t f, double t, double rt) {
  frame = f;
  time = t;
  realtime = rt;
  constexpr double kEps = 1e-9;
  ResumeReady([f, t, rt](const RoutineState& s) {
    if (s.stamp >= f) return false;
    if (s.wait == WaitKind::Seconds) return t + kEps >= s.until;
    if (s.wait == WaitKind::Realtime) return rt + kEps >= s.until;
    return false;
  });
}

void Scheduler::RunEndOfFrame(uint64_t f) {
  frame = f;
  ResumeReady([f](const RoutineState& s) { return s.wait == WaitKind::EndOfFrame && s.stamp <= f; });
}

namespace {
bool EveryFrame(WaitKind k) {
  return k == WaitKind::NextFrame || k == WaitKind::FixedUpdate || k == WaitKind::EndOfFrame;
}
}  // namespace

void Scheduler::SetWait(RoutineState* s, WaitKind kind) {
  everyFrameWaits_ += EveryFrame(kind);
  everyFrameWaits_ -= EveryFrame(s->wait);
  s->wait = kind;
}

void Scheduler::NextTimedWakes(double& t, double& rt) const {
  t = rt = std::numeric_limits<double>::infinity();
  for (auto& s : states_) {
    if (s->done) continue;
    if (s->wait == WaitKind::Seconds) t = std::min(t, s->until);
    if (s->wait == WaitKind::Realtime) rt = std::min(rt, s->until);
  }
}

bool Scheduler::WakesIn(uint64_t f, double t, double rt, const std::vector<Component*>& answered) const {
  constexpr double kEps = 1e-9;
  for (auto& s : states_) {
    if (s->done || s->running || s->stamp >= f) continue;
    switch (s->wait) {
      case WaitKind::Seconds:
        if (t + kEps >= s->until) return true;
        break;
      case WaitKind::Realtime:
        if (rt + kEps >= s->until) return true;
        break;
      case WaitKind::Condition:
        if (s->frameByFrame) {
          const bool owned = std::any_of(answered.begin(), answered.end(), [&](const Component* c) {
            return c->handleIndex() == s->ownerIndex && c->handleGeneration() == s->ownerGeneration;
          });
          if (!owned) return true;
        } else if (s->condition && s->condition() == s->conditionValue) {
          return true;
        }
        break;
      default: break;
    }
  }
  return false;
}

void Scheduler::RenewFrameByFrameWaits(uint64_t f) {
  due_.clear();
  for (auto& s : states_)
    if (!s->done && !s->running && s->wait == WaitKind::Condition && s->frameByFrame) due_.push_back(s.get());
  std::sort(due_.begin(), due_.end(), [](const RoutineState* a, const RoutineState* b) { return a->seq < b->seq; });
  for (RoutineState* s : due_) {
    s->seq = nextSeq_++;
    s->stamp = f;
  }
  due_.clear();
}

size_t Scheduler::runningCount() const {
  size_t n = 0;
  for (auto& s : states_) n += !s->done;
  return n;
}

}  // namespace bg
