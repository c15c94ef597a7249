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

  // Whether a routine waits for the next frame, physics step or end of frame: every frame has
  // work then.
  bool WaitsEveryFrame() const { return everyFrameWaits_ > 0; }
  // The earliest end of a timed wait on each clock (infinity: none).
  void NextTimedWakes(double& time, double& realtime) const;
  // Whether frame `f` at these clocks would resume a routine: a timed wait over or a condition
  // met (conditions are asked, as the frame would ask them). A frame-by-frame wait's step is not
  // called: it counts as waiting on when its owner is among `answered` (the components whose
  // QuietFrames bounds the frames), else as work.
  bool WakesIn(uint64_t f, double time, double realtime, const std::vector<Component*>& answered) const;
  // Frames up to `f` were passed over: the frame-by-frame waits waited anew in each of them.
  void RenewFrameByFrameWaits(uint64_t f);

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
  void SetWait(RoutineState* s, WaitKind kind);
  size_t everyFrameWaits_ = 0;  // routines waiting for the next frame, physics step or end of frame

  std::vector<std::shared_ptr<RoutineState>> states_;
  std::vector<RoutineState*> due_;
  uint64_t nextSeq_ = 1;
  uint64_t nextId_ = 1;
  Scheduler* previous_ = nullptr;
};

}  // namespace bg
