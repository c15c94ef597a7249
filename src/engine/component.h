#pragma once
// A behaviour attached to a game object. The engine calls the lifecycle hooks in this order:
// Awake when instantiated, OnEnable whenever it becomes active, Start once before its first
// fixed step or frame update (however late it is first active and enabled), then FixedUpdate /
// Update / LateUpdate, and OnDisable / OnDestroy.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace bg {

class GameObject;
class Transform;

// Frames the headless clock passes over at once because nothing in them changes what the game
// does (see World::SkipQuietFrames): how many, each of the same length, and the physics steps in
// them.
struct QuietSpan {
  long frames = 0;
  double deltaTime = 0;          // game seconds of each frame
  double unscaledDeltaTime = 0;  // real seconds of each frame
  long fixedSteps = 0;
  double fixedDeltaTime = 0;
  double time = 0, unscaledTime = 0;  // the clocks before the first of them

  // How many of the frames, from the first, `quiet(time, unscaledTime)` holds for at their clocks
  // (as the frames' own additions give them).
  template <typename F>
  long FramesWhile(F quiet) const {
    double t = time, u = unscaledTime;
    for (long k = 0; k < frames; ++k) {
      t += deltaTime;
      u += unscaledDeltaTime;
      if (!quiet(t, u)) return k;
    }
    return frames;
  }
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this component: it runs at once up to its first wait, and is
  // stopped when the object is destroyed or deactivated (not when only this component is disabled).
  Coroutine StartCoroutine(Routine r);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  template <typename T>
  T* GetComponent() const;
  // Place among the world's components in the order they were added.
  size_t behaviourIndex() const { return behaviourIndex_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A class that does not override one of these is taken off that pass after its first call, so
  // the many components without per-frame work cost the frame nothing.
  virtual void FixedUpdate() { LeavePass(kSkipFixedUpdate); }
  virtual void Update() { LeavePass(kSkipUpdate); }
  virtual void LateUpdate() { LeavePass(kSkipLateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // A component with nothing to do in its Update (or FixedUpdate) for a while sits out that pass
  // until it is given work again, and costs the frames meanwhile nothing. Whoever gives it work
  // wakes it; while it sleeps its hook is not called at all.
  void SetWantsUpdate(bool wants) { SetSleeping(kSkipUpdate, !wants); }
  void SetWantsFixedUpdate(bool wants) { SetSleeping(kSkipFixedUpdate, !wants); }

  // The headless clock jumps over frames only while every component still in a frame pass agrees.
  // QuietFrames answers how many of the next `span.frames` frames (`span.fixedSteps` is not yet
  // known, 0) this component's hooks would change nothing any other component, routine or the
  // caller reads between them; the default, none, keeps the clock stepping while the component
  // is in a pass. After a jump CatchUp is called once on each of them, in the order of the passes'
  // walk, to do the work of the frames passed over at once, with exactly the arithmetic those
  // frames would have done (what it shows may lag until then: nothing is drawn in between).
  virtual long QuietFrames(const QuietSpan& /*span*/) { return 0; }
  // Whether the component sits in the Update pass now (its next frame calls Update).
  bool inUpdatePass() const { return !((skipPhases_ | sleepPhases_) & kSkipUpdate); }
  virtual void CatchUp(const QuietSpan& /*span*/) {}

  // What drawing a frame does with the component, set by the engine's drawable classes (and so
  // inherited by anything made from them), so the drawing pass never has to ask each component
  // what it is.
  enum class DrawRole : uint8_t { None, Sprite, Canvas, Image, Label };
  DrawRole drawRole() const { return drawRole_; }

 protected:
  DrawRole drawRole_ = DrawRole::None;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  bool startQueued_ = false;
  static constexpr uint8_t kSkipFixedUpdate = 1, kSkipUpdate = 2, kSkipLateUpdate = 4;
  void LeavePass(uint8_t bit);
  void SetSleeping(uint8_t bit, bool sleeping);
  uint8_t skipPhases_ = 0;   // passes the class has no hook for
  uint8_t sleepPhases_ = 0;  // passes the component sits out for now
  size_t behaviourIndex_ = 0;
};

}  // namespace bg
