// The engine semantics the game's timings rest on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/world.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Recorder : Component {
  explicit Recorder(std::vector<std::string>* l = nullptr) : log(l) {}
  std::vector<std::string>* log = nullptr;
  void Awake() override { log->push_back("Awake"); }
  void OnEnable() override { log->push_back("OnEnable"); }
  void Start() override { log->push_back("Start"); }
  void FixedUpdate() override { log->push_back("FixedUpdate"); }
  void Update() override { log->push_back("Update"); }
  void OnDisable() override { log->push_back("OnDisable"); }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};

TEST(Lifecycle, StartRunsOnceBeforeTheFirstStepOrUpdate) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  GameObject* g = w.CreateGameObject("g");
  g->AddComponent<Recorder>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
  w.RunFrame(0.05);  // two physics steps are due in this frame
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "FixedUpdate", "FixedUpdate", "Update"}));
  w.RunFrame(kFrame);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Start"), 1);
}

// What the start-up tests watch: Start against the frame's updates, without the physics steps.
struct StartWatch : Component {
  explicit StartWatch(std::vector<std::string>* l) : log(l) {}
  std::vector<std::string>* log;
  void Start() override { log->push_back("Start"); }
  void Update() override { log->push_back("Update"); }
};

// A component that is not active and enabled when the first frame comes gets its Start whenever
// it first is, before its first update, and never a second one.
TEST(Lifecycle, StartWaitsUntilTheComponentIsFirstActiveAndEnabled) {
  struct Rig {
    GameObject* parent;
    GameObject* obj;
    StartWatch* watch;
  };
  const struct {
    const char* name;
    void (*before)(Rig&);  // before the first frame
    void (*later)(Rig&);   // some frames on
  } cases[] = {
      {"component disabled", [](Rig& r) { r.watch->SetEnabled(false); }, [](Rig& r) { r.watch->SetEnabled(true); }},
      {"object inactive", [](Rig& r) { r.obj->SetActive(false); }, [](Rig& r) { r.obj->SetActive(true); }},
      {"parent inactive", [](Rig& r) { r.parent->SetActive(false); }, [](Rig& r) { r.parent->SetActive(true); }},
      {"disabled on an inactive object, enabled while still inactive",
       [](Rig& r) {
         r.obj->SetActive(false);
         r.watch->SetEnabled(false);
       },
       [](Rig& r) {
         r.watch->SetEnabled(true);
         r.obj->SetActive(true);
       }},
      {"disabled, then its object deactivated and both brought back",
       [](Rig& r) {
         r.watch->SetEnabled(false);
         r.obj->SetActive(false);
       },
       [](Rig& r) {
         r.obj->SetActive(true);
         r.watch->SetEnabled(true);
       }},
      {"enabled and disabled again before the frame, enabled later",
       [](Rig& r) {
         r.watch->SetEnabled(false);
         r.watch->SetEnabled(true);
         r.watch->SetEnabled(false);
       },
       [](Rig& r) { r.watch->SetEnabled(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    World w;
    Rig r{w.CreateGameObject("parent"), nullptr, nullptr};
    r.obj = w.CreateGameObject("g", r.parent);
    r.watch = r.obj->AddComponent<StartWatch>(&log);
    c.before(r);
    for (int i = 0; i < 3; ++i) w.RunFrame(kFrame);
    EXPECT_TRUE(log.empty());
    c.later(r);
    w.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"Start", "Update"}));
    // Off and on again, either way, is no new start.
    r.watch->SetEnabled(false);
    r.watch->SetEnabled(true);
    r.obj->SetActive(false);
    w.RunFrame(kFrame);
    r.obj->SetActive(true);
    w.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"Start", "Update", "Update"}));
  }
}

// Switched on by another component during the frame, it starts in the next frame, before that
// frame's update; switched off and on again within one frame, it starts once.
TEST(Lifecycle, StartOfAComponentSwitchedOnDuringAFrameComesBeforeItsFirstUpdate) {
  struct Switcher : Component {
    StartWatch* target = nullptr;
    int flips = 0;  // SetEnabled calls on the target in the next Update, alternating on and off
    void Update() override {
      for (int i = 0; i < flips; ++i) target->SetEnabled(i % 2 == 0);
      flips = 0;
    }
  };
  for (int flips : {1, 3}) {
    SCOPED_TRACE(flips);
    std::vector<std::string> log;
    World w;
    auto* switcher = w.CreateGameObject("switcher")->AddComponent<Switcher>();
    auto* watch = w.CreateGameObject("g")->AddComponent<StartWatch>(&log);
    watch->SetEnabled(false);
    switcher->target = watch;
    w.RunFrame(kFrame);
    switcher->flips = flips;
    w.RunFrame(kFrame);
    EXPECT_TRUE(log.empty()) << "enabled after the frame's starts: it waits for the next frame";
    w.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"Start", "Update"}));
  }
}

TEST(Lifecycle, BuildScopeDefersAwakeUntilFieldsAreSet) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  {
    BuildScope scope(&w);
    GameObject* g = w.CreateGameObject("g");
    auto* r = g->AddComponent<Recorder>();
    r->log = &log;  // set after AddComponent, as a template would
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST(Lifecycle, DestroyedObjectsHandlesAreNullAfterTheFrameEnds) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  GameObject* g = w.CreateGameObject("g");
  GameObject* child = w.CreateGameObject("child", g);
  auto* r = child->AddComponent<Recorder>(&log);
  Ref<GameObject> hg = g;
  Ref<Recorder> hr = r;
  w.RunFrame(kFrame);
  w.Destroy(g);
  EXPECT_TRUE(hg);  // still there for the rest of the frame
  EXPECT_TRUE(hr);
  w.RunFrame(kFrame);
  EXPECT_FALSE(hg);
  EXPECT_FALSE(hr);
  EXPECT_EQ(log.back(), "OnDestroy");
  // The slot may be reused by a new object; the old handle must stay null.
  GameObject* fresh = w.CreateGameObject("fresh");
  EXPECT_FALSE(hg);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST(Lifecycle, DelayedDestroyUsesGameTime) {
  World w;
  GameObject* g = w.CreateGameObject("g");
  Ref<GameObject> h = g;
  w.Destroy(g, 0.5);
  w.time.timeScale = 0;
  for (int i = 0; i < 60; ++i) w.RunFrame(kFrame);
  EXPECT_TRUE(h);
  w.time.timeScale = 1;
  for (int i = 0; i < 31; ++i) w.RunFrame(kFrame);
  EXPECT_FALSE(h);
}

TEST(Lifecycle, FixedStepsComeEveryTwoHundredthsOfGameTime) {
  World w;
  struct Counter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* c = w.CreateGameObject("g")->AddComponent<Counter>();
  for (int i = 0; i < 60; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(c->steps, 50);
  w.time.timeScale = 0;
  for (int i = 0; i < 60; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(c->steps, 50);
}

// Updates run in creation order among the components that have per-frame work, also after
// idle components and destroyed ones have been dropped from the passes, and for late arrivals.
TEST(Lifecycle, UpdatesKeepCreationOrderAcrossRemovalsAndIdleComponents) {
  struct Idle : Component {};
  struct Named : Component {
    Named(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    std::string name;
    std::vector<std::string>* log;
    void Update() override { log->push_back(name); }
    void LateUpdate() override { log->push_back(name + "+"); }
  };
  std::vector<std::string> log;
  World w;
  std::vector<GameObject*> objs;
  for (const char* n : {"a", "b", "c", "d"}) {
    GameObject* g = w.CreateGameObject(n);
    g->AddComponent<Idle>();
    g->AddComponent<Named>(n, &log);
    objs.push_back(g);
  }
  w.RunFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "a+", "b+", "c+", "d+"}));
  log.clear();
  w.Destroy(objs[1]);
  w.RunFrame(kFrame);  // b still updates in the frame it is destroyed in
  log.clear();
  objs[3]->SetActive(false);
  GameObject* e = w.CreateGameObject("e");
  e->AddComponent<Named>("e", &log);
  for (int i = 0; i < 3; ++i) w.RunFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "e", "a+", "c+", "e+", "a", "c", "e", "a+", "c+", "e+", "a", "c",
                                           "e", "a+", "c+", "e+"}));
  log.clear();
  objs[3]->SetActive(true);
  w.RunFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d", "e", "a+", "c+", "d+", "e+"}));
}

TEST(Lifecycle, FindAndTagsSeeActiveObjectsInCreationOrder) {
  World w;
  GameObject* a = w.CreateGameObject("a");
  GameObject* b = w.CreateGameObject("b", a);
  w.CreateGameObject("Boost1", b);
  a->tag = "Item";
  GameObject* c = w.CreateGameObject("c");
  c->tag = "Item";
  EXPECT_EQ(w.Find("a/b/Boost1"), b->Find("Boost1"));
  EXPECT_EQ(a->Find("b/Boost1")->name, "Boost1");
  EXPECT_EQ(w.FindGameObjectsWithTag("Item"), (std::vector<GameObject*>{a, c}));
  a->SetActive(false);
  EXPECT_EQ(w.Find("a"), nullptr);
  EXPECT_EQ(w.FindGameObjectsWithTag("Item"), (std::vector<GameObject*>{c}));
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_TRUE(b->activeSelf());
}

TEST(Event, HandlersMayUnsubscribeAndSubscribeWhileRaised) {
  Event<> e;
  int first = 0, second = 0, added = 0;
  Event<>::Token t2 = 0;
  e.Subscribe([&] {
    ++first;
    e.Unsubscribe(t2);
    e.Subscribe([&] { ++added; });
  });
  t2 = e.Subscribe([&] { ++second; });
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);  // removed before its turn
  EXPECT_EQ(added, 0);   // added during this raise
  e.Invoke();
  EXPECT_EQ(added, 1);
}

TEST(Transform, WorldPositionFollowsParents) {
  World w;
  GameObject* p = w.CreateGameObject("p");
  p->transform().localPosition = {1, 2, 0};
  p->transform().localScale = {2, 2, 1};
  p->transform().localRotation = 90;
  GameObject* c = w.CreateGameObject("c", p);
  c->transform().localPosition = {1, 0, -0.5f};
  Vector3 wp = c->transform().position();
  EXPECT_NEAR(wp.x, 1, 1e-5);
  EXPECT_NEAR(wp.y, 4, 1e-5);
  EXPECT_NEAR(wp.z, -0.5, 1e-5);
  c->transform().SetPosition({0, 0, 0});
  Vector3 back = c->transform().position();
  EXPECT_NEAR(back.x, 0, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
}

}  // namespace
}  // namespace bg
