#pragma once
// Runs routines: starts them, resumes them when their waits are over, stops them with their owner.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine.h"

namespace bg {

class Component;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  Coroutine Start(Component* owner, Routine r);
  void Stop(const Coroutine& c);
  // Stops every routine started by this component.
  void StopOwnedBy(const Component* owner);
  void StopAll();

  // Phases of a frame.
  void RunFixedStep(uint64_t fixedStep);
  void RunFramePhase(uint64_t frame);
  void RunTimedPhase(uint64_t frame, double time, double realtime);
  void RunEndOfFrame(uint64_t frame);

  size_t runningCount() const;

  // The clock the waits read; set by the world before each phase.
  uint64_t frame = 0;
  uint64_t fixedStep = 0;
  double time = 0;
  double realtime = 0;

  static Scheduler* Current();
  void RegisterWait(RoutineState* s, WaitKind kind);
  std::shared_ptr<RoutineState> StartChild(RoutineState* parent, Routine r);
  void Resume(const std::shared_ptr<RoutineState>& s);
  void AddWaiter(const std::shared_ptr<RoutineState>& target, RoutineState* waiter);

 private:
  void Destroy(const std::shared_ptr<RoutineState>& s);
  // Stops a routine with the children it awaits.
  void StopChain(const std::shared_ptr<RoutineState>& s);
  // A stopped routine whose step is over goes, with what its stop was waiting for.
  void EndStopped(const std::shared_ptr<RoutineState>& s);
  template <typename Ready>
  void ResumeReady(Ready ready);
  void Compact();
  void ResumeRaw(RoutineState* s);

  std::vector<std::shared_ptr<RoutineState>> states_;
  std::vector<RoutineState*> due_;
  uint64_t nextSeq_ = 1;
  uint64_t nextId_ = 1;
  Scheduler* previous_ = nullptr;
};

}  // namespace bg
