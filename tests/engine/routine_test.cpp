// Routines: depth-first start, the waits, stopping with the owner, and stopping what a routine awaits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"

namespace bg {
namespace {

// Starts coroutines on a component, drives them with World::RunFrame, and checks when they resume
// and what ends them. Most tests have the routines append to a shared log, so the order of entries
// shows the order of execution; others watch a flag or a counter. StartCoroutine runs a routine up
// to its first wait before returning, and later steps happen inside RunFrame. Routines hold the
// log, flags and counters by reference, so these must outlive any step that still touches them.
// The later tests nest three routines and log the destruction of their frames to show how a stop
// travels through a chain.
constexpr double kFrame = 1.0 / 60.0;

// Adds nothing to Component; the tests need some component to own their routines.
struct Host : Component {};

// The name is taken by value so the coroutine frame keeps its own copy across the wait, while the
// log is only referenced.
Routine Steps(std::vector<std::string>& log, std::string name, double wait) {
  log.push_back(name + ":begin");
  co_await WaitForSeconds(wait);
  log.push_back(name + ":end");
}

// Uses both ways of running a child. The started one runs alongside, while the awaited one holds
// this routine up. Both waits begin at the same moment, so they end at 0.1 s and 0.2 s, not one
// after the other.
Routine Chain(Component* host, std::vector<std::string>& log) {
  log.push_back("outer:begin");
  host->StartCoroutine(Steps(log, "inner", 0.1));  // runs to its first wait right here
  log.push_back("outer:after-start");
  co_await Steps(log, "nested", 0.2);
  log.push_back("outer:end");
}

TEST(Routine, StartedRoutineRunsToItsFirstWaitDepthFirst) {
  World w;
  auto* h = w.CreateGameObject("h")->AddComponent<Host>();
  std::vector<std::string> log;
  h->StartCoroutine(Chain(h, log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer:begin", "inner:begin", "outer:after-start", "nested:begin"}));
  // Six frames would land right on 0.1 s, where rounding could decide the result; the seventh is
  // clearly past it. The same margin is used for 0.2 s below.
  for (int i = 0; i < 7; ++i) w.RunFrame(kFrame);  // 0.117 s
  EXPECT_EQ(log.back(), "inner:end");
  for (int i = 0; i < 6; ++i) w.RunFrame(kFrame);  // 0.217 s
  EXPECT_EQ(log[log.size() - 2], "nested:end");
  EXPECT_EQ(log.back(), "outer:end");
}

TEST(Routine, ScaledWaitsStandStillAtTimeScaleZeroRealtimeWaitsDoNot) {
  World w;
  auto* h = w.CreateGameObject("h")->AddComponent<Host>();
  bool scaled = false, real = false;
  // The flag comes in as a parameter and not as a capture: parameters are copied into the
  // coroutine frame, but captures live in the lambda object, a temporary that is gone when the
  // routine resumes.
  h->StartCoroutine([](bool& done) -> Routine {
    co_await WaitForSeconds(0.5);
    done = true;
  }(scaled));
  h->StartCoroutine([](bool& done) -> Routine {
    co_await WaitForSecondsRealtime(0.5);
    done = true;
  }(real));
  w.time.timeScale = 0;
  // Two seconds of frames at scale zero, four times what either wait asks for.
  for (int i = 0; i < 120; ++i) w.RunFrame(kFrame);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  w.time.timeScale = 1;
  // The scaled wait has made no progress so far and needs its whole 0.5 s; 31 frames give 0.517 s.
  for (int i = 0; i < 31; ++i) w.RunFrame(kFrame);
  EXPECT_TRUE(scaled);
}

TEST(Routine, WaitKindsResumeAtTheirPointOfTheFrame) {
  std::vector<std::string> log;
  World w;
  struct Marker : Component {
    std::vector<std::string>* log;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
  };
  auto* m = w.CreateGameObject("m")->AddComponent<Marker>();
  // Has to be set before the first frame, since Update and LateUpdate write through it.
  m->log = &log;
  w.RunFrame(kFrame);  // start the marker
  log.clear();
  m->StartCoroutine([](std::vector<std::string>& l) -> Routine {
    co_await NextFrame();
    l.push_back("next-frame");
    co_await WaitForEndOfFrame();
    l.push_back("end-of-frame");
    co_await WaitForFixedUpdate();
    l.push_back("fixed");
  }(log));
  w.RunFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"Update", "next-frame", "LateUpdate", "end-of-frame"}));
  // This frame must be long enough to contain a physics step, or the routine would stay in its
  // last wait and "fixed" would not be logged.
  w.RunFrame(0.025);
  // Physics steps, with their routines, come before Update.
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
            (std::vector<std::string>{"fixed", "Update", "LateUpdate"}));
}

TEST(Routine, WaitUntilChecksEveryFrame) {
  World w;
  auto* h = w.CreateGameObject("h")->AddComponent<Host>();
  int frames = 0;
  bool flag = false, done = false;
  h->StartCoroutine([](bool& f, bool& d) -> Routine {
    // The condition reads the flag through a reference, so a change made by the test between
    // frames is seen at the next check.
    co_await WaitUntil([&f] { return f; });
    d = true;
  }(flag, done));
  for (; frames < 5; ++frames) w.RunFrame(kFrame);
  EXPECT_FALSE(done);
  flag = true;
  w.RunFrame(kFrame);
  EXPECT_TRUE(done);
}

TEST(Routine, DeactivatingOrDestroyingTheOwnerStopsItDisablingTheComponentDoesNot) {
  World w;
  GameObject* g = w.CreateGameObject("g");
  auto* h = g->AddComponent<Host>();
  int ticks = 0;
  auto counter = [](int& t) -> Routine {
    for (;;) {
      ++t;
      co_await NextFrame();
    }
  };
  // The count goes to 1 here, before any frame, then to 2 in the first frame and 3 in the frame
  // after the component is disabled.
  Coroutine c = h->StartCoroutine(counter(ticks));
  w.RunFrame(kFrame);
  h->SetEnabled(false);
  w.RunFrame(kFrame);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(c.running());
  g->SetActive(false);
  w.RunFrame(kFrame);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(c.running());
  g->SetActive(true);
  h->SetEnabled(true);
  // Activating the object again does not bring the stopped routine back, so a new one is started
  // for the destruction case.
  Coroutine c2 = h->StartCoroutine(counter(ticks));
  w.Destroy(g);
  w.RunFrame(kFrame);
  // The handle can still be asked after its owner has been destroyed, and reports that nothing
  // runs.
  EXPECT_FALSE(c2.running());
}

TEST(Routine, ARoutineThatDestroysItsOwnObjectEndsCleanly) {
  World w;
  GameObject* g = w.CreateGameObject("g");
  auto* h = g->AddComponent<Host>();
  bool after = false;
  h->StartCoroutine([](GameObject* self, bool& a) -> Routine {
    co_await NextFrame();
    // The owner goes away while this very step is executing, so the coroutine frame has to stay
    // valid until the step reaches its next wait.
    self->world()->DestroyImmediate(self);
    co_await NextFrame();  // never resumed: the owner is gone
    a = true;
  }(g, after));
  for (int i = 0; i < 3; ++i) w.RunFrame(kFrame);
  EXPECT_FALSE(after);
  // Checks that the scheduler keeps no entry for the ended routine.
  EXPECT_EQ(w.scheduler.runningCount(), 0u);
}

TEST(Routine, AwaitingAStartedRoutineResumesWhenItEnds) {
  World w;
  auto* h = w.CreateGameObject("h")->AddComponent<Host>();
  std::vector<std::string> log;
  Coroutine inner = h->StartCoroutine(Steps(log, "inner", 0.1));
  // The handle is passed by value, so the waiter's frame holds its own copy for the await.
  h->StartCoroutine([](Coroutine c, std::vector<std::string>& l) -> Routine {
    co_await c;
    l.push_back("waiter");
  }(inner, log));
  // Eight frames are 0.133 s, which covers the 0.1 s wait with a frame to spare for the waiter.
  for (int i = 0; i < 8; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"inner:begin", "inner:end", "waiter"}));
}

// Logs when its routine's frame is taken down.
struct FrameGone {
  std::vector<std::string>* log;
  const char* name;
  // A local of a coroutine is destroyed when the routine finishes or when its suspended frame is
  // destroyed, so this entry appears in both cases. The log must still exist then.
  ~FrameGone() { log->push_back(std::string("~") + name); }
};

// How a test stops the outermost routine of a chain.
enum class StopBy { Handle, StopAll, Deactivate, DestroyObject };

// Passed by reference down the chain so that the innermost routine can ask for the stop. The
// handle is assigned only when StartCoroutine returns, so during the first step it is still empty;
// a stop at that point has to go through the host or the object, which is why no case pairs
// InnerFirstStep with Handle.
struct StopRig {
  GameObject* obj = nullptr;
  Host* host = nullptr;
  Coroutine outer;
  StopBy by = StopBy::Handle;
  void Stop() const {
    switch (by) {
      case StopBy::Handle: host->StopCoroutine(outer); break;
      case StopBy::StopAll: host->StopAllCoroutines(); break;
      case StopBy::Deactivate: obj->SetActive(false); break;
      case StopBy::DestroyObject: obj->world()->DestroyImmediate(obj); break;
    }
  }
};

// BetweenFrames is a stop made by the test itself after one frame; the other two are made by the
// innermost routine during its own step.
enum class StopAt { BetweenFrames, InnerFirstStep, InnerLaterStep };

// The innermost of three: it may ask for the stop itself, and then reads its awaiter's frame.
Routine Inner(std::vector<std::string>& log, const std::string& outerLocal, const StopRig& rig, StopAt at) {
  FrameGone gone{&log, "inner"};
  if (at == StopAt::InnerFirstStep) {
    rig.Stop();
    // The string lives in the outermost routine's frame, two levels up. Destroying the chain as
    // soon as the stop is requested would leave this reference dangling.
    log.push_back("inner reads " + outerLocal);
  }
  co_await NextFrame();
  if (at == StopAt::InnerLaterStep) {
    rig.Stop();
    log.push_back("inner reads " + outerLocal);
  }
  co_await NextFrame();
  // No expected log holds this line or the other "after" lines; one showing up means a stopped
  // routine was resumed.
  log.push_back("inner:after");
}

Routine Middle(std::vector<std::string>& log, const std::string& outerLocal, const StopRig& rig, StopAt at) {
  FrameGone gone{&log, "middle"};
  // Awaiting the routine directly, without StartCoroutine, is what makes it a child that is
  // stopped together with this one.
  co_await Inner(log, outerLocal, rig, at);
  log.push_back("middle:after");
}

Routine Outer(std::vector<std::string>& log, const StopRig& rig, StopAt at) {
  FrameGone gone{&log, "outer"};
  const std::string local = "the outer frame";
  co_await Middle(log, local, rig, at);
  log.push_back("outer:after");
}

// Stopping a routine stops the children it runs with `co_await Child()`, innermost first,
// whoever asks for it. A stop asked for from inside the innermost child's step lets that step
// finish on its awaiters' frames, then takes the whole chain down.
TEST(Routine, StoppingARoutineStopsTheChildrenItAwaits) {
  const struct {
    StopAt at;
    StopBy by;
  } cases[] = {
      {StopAt::BetweenFrames, StopBy::Handle},     {StopAt::BetweenFrames, StopBy::StopAll},
      {StopAt::BetweenFrames, StopBy::Deactivate}, {StopAt::InnerLaterStep, StopBy::Handle},
      {StopAt::InnerLaterStep, StopBy::StopAll},   {StopAt::InnerLaterStep, StopBy::DestroyObject},
      {StopAt::InnerFirstStep, StopBy::StopAll},   {StopAt::InnerFirstStep, StopBy::Deactivate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << static_cast<int>(c.at) << " by " << static_cast<int>(c.by));
    std::vector<std::string> log;
    // Declared after the log so that it is destroyed first: routines still alive at that point
    // write to the log as their frames go.
    World w;
    StopRig rig;
    rig.obj = w.CreateGameObject("g");
    rig.host = rig.obj->AddComponent<Host>();
    rig.by = c.by;
    // For InnerFirstStep the stop already happens inside this call, and the handle that comes back
    // belongs to a stopped routine.
    rig.outer = rig.host->StartCoroutine(Outer(log, rig, c.at));
    w.RunFrame(kFrame);
    if (c.at == StopAt::BetweenFrames) rig.Stop();
    // The extra frames give a wrongly surviving routine the chance to resume and spoil the log.
    for (int i = 0; i < 4; ++i) w.RunFrame(kFrame);
    std::vector<std::string> expected = {"~inner", "~middle", "~outer"};
    if (c.at != StopAt::BetweenFrames) expected.insert(expected.begin(), "inner reads the outer frame");
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(rig.outer.running());
    EXPECT_EQ(w.scheduler.runningCount(), 0u);
  }
}

// A routine started on its own and awaited through its handle is not a part of its waiter.
TEST(Routine, ARoutineAwaitedThroughItsHandleRunsOnWhenTheWaiterStops) {
  World w;
  auto* h = w.CreateGameObject("h")->AddComponent<Host>();
  std::vector<std::string> log;
  Coroutine inner = h->StartCoroutine(Steps(log, "inner", 0.1));
  Coroutine waiter = h->StartCoroutine([](Coroutine c, std::vector<std::string>& l) -> Routine {
    co_await c;
    l.push_back("waiter");
  }(inner, log));
  w.RunFrame(kFrame);
  h->StopCoroutine(waiter);
  EXPECT_FALSE(waiter.running());
  EXPECT_TRUE(inner.running());
  // With the earlier frame this makes 0.15 s, so the inner routine reaches its end, while the
  // missing "waiter" entry shows that the stopped one was not resumed by it.
  for (int i = 0; i < 8; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"inner:begin", "inner:end"}));
}

}  // namespace
}  // namespace bg
