// The headless clock passing over frames in which nothing happens: the same world run frame by
// frame and with the quiet frames passed over must end alike, to the bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Accumulates in floats every physics step and every frame, as the pieces' breathing and the
// lives timer do, and may keep the clock stepping.
struct Accumulator : Component {
  float perStep = 0, perFrame = 0;
  bool agree = true;
  long asked = 0;
  void FixedUpdate() override { perStep += 0.37f * Time::deltaTime(); }
  void Update() override { perFrame += Time::deltaTime() * 1.3f; }
  long QuietFrames(const QuietSpan& span) override {
    ++asked;
    return agree ? span.frames : 0;
  }
  void CatchUp(const QuietSpan& span) override {
    for (long i = 0; i < span.fixedSteps; ++i) perStep += 0.37f * static_cast<float>(span.fixedDeltaTime);
    for (long i = 0; i < span.frames; ++i) perFrame += static_cast<float>(span.deltaTime) * 1.3f;
  }
};

// Owns loops over frames that count their frames (as the level's countdown counts its seconds):
// it answers for them until the frame that ends one, and counts the frames passed over.
struct Looper : Component {
  struct Loop {
    long counted = 0, until = 0;
    bool live = false;
  };
  std::vector<Loop> loops;
  void Update() override {}
  long QuietFrames(const QuietSpan& span) override {
    long frames = span.frames;
    for (const Loop& l : loops)
      if (l.live) frames = std::min(frames, l.until - l.counted - 1);
    return std::max(0L, frames);
  }
  void CatchUp(const QuietSpan& span) override {
    for (Loop& l : loops)
      if (l.live) l.counted += span.frames;
  }
};

// A component without an answer of its own: while it is in a pass no frame is passed over.
struct Poller : Component {
  int frames = 0;
  void Update() override { ++frames; }
};

struct Rig {
  World world;
  Accumulator* acc = nullptr;
  Looper* looper = nullptr;
  Component* host = nullptr;
  std::vector<std::string> log;
  bool flag = false;
};

// What a run leaves behind, compared between the two ways of running it.
std::string Fingerprint(const Rig& r) {
  const TimeState& t = r.world.time;
  std::string out;
  for (const std::string& line : r.log) out += line + "\n";
  auto bits = [&out](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) out += std::to_string(b[i]) + ",";
  };
  bits(&t.time, sizeof t.time);
  bits(&t.unscaledTime, sizeof t.unscaledTime);
  bits(&t.fixedTime, sizeof t.fixedTime);
  out += std::to_string(t.frameCount) + "/" + std::to_string(t.fixedStepCount) + "\n";
  bits(&r.acc->perStep, sizeof r.acc->perStep);
  bits(&r.acc->perFrame, sizeof r.acc->perFrame);
  return out;
}

std::string Stamp(const World& w, const char* what) {
  return std::string(what) + " @" + std::to_string(w.time.frameCount) + " " + std::to_string(w.time.time);
}

Routine Timed(Rig* r, double seconds, const char* name) {
  for (int i = 0; i < 3; ++i) {
    co_await WaitForSeconds(seconds);
    r->log.push_back(Stamp(r->world, name));
  }
}

Routine RealTimed(Rig* r) {
  co_await WaitForSecondsRealtime(0.75);
  r->log.push_back(Stamp(r->world, "realtime"));
}

Routine OnFlag(Rig* r) {
  co_await WaitUntil([r] { return r->flag; });
  r->log.push_back(Stamp(r->world, "flag"));
}

Routine OnClock(Rig* r) {
  co_await WaitUntil([r] { return r->world.time.time >= 1.1; });
  r->log.push_back(Stamp(r->world, "clock"));
}

// A loop over `frames` frames.
Routine FrameByFrame(Rig* r, const char* name, long frames) {
  const size_t i = r->looper->loops.size();
  r->looper->loops.push_back({0, frames, true});
  co_await WaitUntilFrameByFrame([r, i] {
    Looper::Loop& l = r->looper->loops[i];
    return ++l.counted >= l.until;
  });
  r->looper->loops[i].live = false;
  r->log.push_back(Stamp(r->world, name));
}

// A plain condition waited for from a later frame than the loop's first wait.
Routine LaterCondition(Rig* r, double delay, double until, const char* name) {
  co_await WaitForSeconds(delay);
  co_await WaitUntil([r, until] { return r->world.time.time >= until; });
  r->log.push_back(Stamp(r->world, name));
}

Routine Ticker(Rig* r) {
  for (int i = 0; i < 40; ++i) co_await NextFrame();
  r->log.push_back(Stamp(r->world, "ticker"));
}

struct Case {
  const char* name;
  void (*setup)(Rig&);
  bool expectSkips;
};

const Case kCases[] = {
    {"timed waits on both clocks",
     [](Rig& r) {
       r.host->StartCoroutine(Timed(&r, 0.2, "a"));
       r.host->StartCoroutine(Timed(&r, 0.35, "b"));
       r.host->StartCoroutine(RealTimed(&r));
     },
     true},
    {"conditions are asked in every frame passed over",
     [](Rig& r) {
       r.host->StartCoroutine(OnClock(&r));
       r.host->StartCoroutine(OnFlag(&r));
       r.host->StartCoroutine(Timed(&r, 0.5, "setsFlag"));
     },
     true},
    // The loop and the plain condition end in the same frame: the order they resume in is the
    // order of their waits, the loop's renewed each frame.
    {"frame-by-frame waits keep their turn",
     [](Rig& r) {
       r.looper->StartCoroutine(FrameByFrame(&r, "loop", 36));
       r.host->StartCoroutine(LaterCondition(&r, 0.2, 0.6, "plain"));
       r.looper->StartCoroutine(FrameByFrame(&r, "late", 54));
     },
     true},
    {"a frame-by-frame wait whose owner does not answer keeps every frame",
     [](Rig& r) {
       r.host->StartCoroutine(FrameByFrame(&r, "loop", 1000));
       r.host->StartCoroutine(Timed(&r, 0.2, "a"));
     },
     false},
    {"a routine waiting for every frame keeps the clock stepping",
     [](Rig& r) {
       r.host->StartCoroutine(Ticker(&r));
       r.host->StartCoroutine(Timed(&r, 0.25, "a"));
     },
     true},
    {"a removal on a delay is due in its frame",
     [](Rig& r) {
       GameObject* g = r.world.CreateGameObject("doomed");
       r.world.Destroy(g, 0.4);
       r.host->StartCoroutine(Timed(&r, 0.3, "a"));
     },
     true},
    {"a component that does not answer keeps every frame",
     [](Rig& r) {
       r.world.CreateGameObject("poller")->AddComponent<Poller>();
       r.host->StartCoroutine(Timed(&r, 0.2, "a"));
     },
     false},
    {"a component that declines keeps every frame",
     [](Rig& r) {
       r.acc->agree = false;
       r.host->StartCoroutine(Timed(&r, 0.2, "a"));
     },
     false},
};

void Build(Rig& r, const Case& c) {
  GameObject* g = r.world.CreateGameObject("acc");
  r.acc = g->AddComponent<Accumulator>();
  r.host = r.world.CreateGameObject("host")->AddComponent<Component>();
  r.looper = r.world.CreateGameObject("looper")->AddComponent<Looper>();
  c.setup(r);
}

// The flag is what the driver sets between frames once "setsFlag" was logged: a condition woken
// by work done outside the routines rather than by the clock.
void SetFlagWhenDue(Rig& r) {
  for (const std::string& line : r.log)
    if (line.rfind("setsFlag", 0) == 0) r.flag = true;
}

// One world at a time: the clock and the scheduler the waits read are the current world's.
std::string RunCase(const Case& c, bool skip, long& skipped) {
  constexpr uint64_t kFrames = 150;
  Rig r;
  Build(r, c);
  while (r.world.time.frameCount < kFrames) {
    SetFlagWhenDue(r);
    // Never past the last frame: the run must end on a frame it ran.
    const long room = static_cast<long>(kFrames - r.world.time.frameCount) - 1;
    if (skip && r.world.time.frameCount > 0 && room > 0) skipped += r.world.SkipQuietFrames(kFrame, room);
    r.world.RunFrame(kFrame);
  }
  EXPECT_FALSE(r.log.empty());
  return Fingerprint(r);
}

TEST(QuietFrames, PassingOverFramesEndsAsRunningThemOneByOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    long none = 0, skipped = 0;
    const std::string stepped = RunCase(c, false, none);
    EXPECT_EQ(stepped, RunCase(c, true, skipped));
    if (c.expectSkips)
      EXPECT_GT(skipped, 0);
    else
      EXPECT_EQ(skipped, 0);
  }
}

// A frame with a press, or one that is to be drawn, is never passed over.
TEST(QuietFrames, InputAndDrawingKeepTheFrame) {
  const struct {
    const char* name;
    void (*prepare)(World&);
  } cases[] = {
      {"a press this frame",
       [](World& w) {
         w.input.Press({10, 10});
       }},
      {"a key this frame", [](World& w) { w.input.KeyPress(KeyCode::Space); }},
      {"a drawing hook", [](World& w) { w.render.push_back([] {}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.CreateGameObject("acc")->AddComponent<Accumulator>();
    w.RunFrame(kFrame);
    c.prepare(w);
    EXPECT_EQ(w.SkipQuietFrames(kFrame, 100), 0);
  }
  World idle;
  idle.CreateGameObject("acc")->AddComponent<Accumulator>();
  idle.RunFrame(kFrame);
  EXPECT_EQ(idle.SkipQuietFrames(kFrame, 100), 100);
}

}  // namespace
}  // namespace bg
