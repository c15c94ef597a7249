/*
 * Keeps the objects and components of a running game and drives them frame by frame. Components
 * enter through Attach, get Awake and OnEnable at once or when the outermost build ends, and Start
 * from a queue drained before the passes; pass bits then say who gets FixedUpdate, Update and
 * LateUpdate. Removal leaves empty slots in the object and component lists, which
 * EndOfFrameCleanup closes after the passes, when queued destructions and a requested scene change
 * also happen. SkipQuietFrames moves the clocks over frames in which nobody has work, and
 * RunFastForward runs frames without drawing or sound. The free functions at the end act on the
 * current world.
 */
#include "engine/world.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/log.h"

namespace bg {
namespace {
World* g_world = nullptr;
}

// Worlds nest: the newest becomes current and remembers the one before it, which the destructor
// makes current again.
World::World() : previous_(g_world) {
  g_world = this;
  Time::current = &time;
}

World::~World() {
  scheduler.StopAll();
  // The roots are gathered first because DestroyNow empties slots of objects_ and OnDestroy may
  // add objects while the list would be walked. Children go with their roots.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && !o->parent()) roots.push_back(o.get());
  for (GameObject* r : roots) DestroyNow(r);
  objects_.clear();
  // A world that is no longer the current one leaves the current world and its clock alone.
  if (g_world == this) {
    g_world = previous_;
    Time::current = previous_ ? &previous_->time : nullptr;
  }
}

World* World::Current() { return g_world; }

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = obj.get();
  // The slot index lets DestroyNow find the owner without a search and changes when holes are
  // closed. The sequence number stays for life and is what creation order is judged by.
  raw->worldIndex_ = objects_.size();
  raw->seq_ = nextObjectSeq_++;
  objects_.push_back(std::move(obj));
  if (parent) raw->SetParent(parent);
  return raw;
}

size_t World::objectCount() const {
  size_t n = 0;
  for (auto& o : objects_) n += o && !o->destroyed();
  return n;
}

// The new component's pass bits start at zero, so it is in no pass until its Start is due. It is
// indexed by type before Awake runs, so a lookup made from Awake can already find it.
void World::Attach(Component* c) {
  c->behaviourIndex_ = behaviours_.size();
  behaviours_.push_back(c);
  // One bit per component, rounded up to whole words: 64 components need one word, 65 need two.
  for (auto& bits : passBits_) bits.resize((behaviours_.size() + 63) / 64, 0);
  IndexComponent(c);
  if (buildDepth_ > 0) {
    pendingAwake_.push_back(c);
  } else {
    AwakeAndEnable(c);
  }
}

// Runs again at every activation: Awake happens once in a lifetime, OnEnable once for each time
// enableCalled_ was cleared. Both flags are set before their calls, so a call that leads back here
// does not repeat them.
void World::AwakeAndEnable(Component* c) {
  if (c->destroyed_ || !c->gameObject_->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed the component or switched its object off; then neither OnEnable nor
    // Start may follow.
    if (c->destroyed_ || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enableCalled_) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
  QueueStart(c);
}

void World::QueueStart(Component* c) {
  // Queued whenever the component becomes active and enabled until its Start has run: a start
  // dropped because it was switched off by then is queued again when it is switched back on.
  if (c->started_ || c->startQueued_ || c->destroyed_ || !c->enabled_ || !c->gameObject_->activeInHierarchy()) return;
  c->startQueued_ = true;
  pendingStart_.push_back(c);
}

// Only the end of the outermost build wakes the components, so everything built together exists
// before the first Awake. The list is moved out first because an Awake may open a build of its own
// and fill pendingAwake_ again.
void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (auto& r : pending)
    if (Component* c = r.get()) AwakeAndEnable(c);
}

// Recomputes the component's bit in each pass from its flags. It must be called after any change
// to those flags, since the passes look at the bits alone.
void World::RefreshPasses(Component* c) {
  static constexpr uint8_t kPassBits[kPassCount] = {Component::kSkipFixedUpdate, Component::kSkipUpdate,
                                                    Component::kSkipLateUpdate};
  const size_t i = c->behaviourIndex_;
  // A component without a slot of its own, such as one already detached, must not touch the bit of
  // whoever has that index.
  if (i >= behaviours_.size() || behaviours_[i] != c) return;
  const bool live = c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy();
  // Index 70, for example, is bit 6 of word 1.
  const uint64_t bit = uint64_t{1} << (i & 63);
  for (int p = 0; p < kPassCount; ++p) {
    uint64_t& word = passBits_[p][i >> 6];
    if (live && !((c->skipPhases_ | c->sleepPhases_) & kPassBits[p]))
      word |= bit;
    else
      word &= ~bit;
  }
}

void World::OnActivated(GameObject* g) {
  // Components that have already started return to their passes here; the others join when their
  // Start is due.
  for (auto& comp : g->components_) RefreshPasses(comp.get());
  // Walked by index with the size read anew, because an Awake or OnEnable may add components to
  // this object.
  for (size_t i = 0; i < g->components_.size(); ++i) {
    Component* c = g->components_[i].get();
    if (c->destroyed_) continue;
    if (buildDepth_ > 0) {
      pendingAwake_.push_back(c);
    } else {
      AwakeAndEnable(c);
    }
  }
}

void World::OnDeactivated(GameObject* g) {
  for (auto& comp : g->components_) RefreshPasses(comp.get());
  for (size_t i = 0; i < g->components_.size(); ++i) {
    Component* c = g->components_[i].get();
    if (c->destroyed_) continue;
    // Routines end with the deactivation and are not resumed by a later activation. Clearing
    // enableCalled_ below is what lets that activation call OnEnable again, while awoken_ stays
    // set.
    scheduler.StopOwnedBy(c);
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
}

// The slot is emptied, not erased, so the indices of the others hold and a pass under way is not
// disturbed. The bits and type lists must be cleared first: both need the component's index, and
// RefreshPasses also needs the slot still filled.
void World::Detach(Component* c) {
  if (c->behaviourIndex_ < behaviours_.size() && behaviours_[c->behaviourIndex_] == c) {
    RefreshPasses(c);  // destroyed by now: leaves every pass
    UnindexComponent(c);
    behaviours_[c->behaviourIndex_] = nullptr;
    ++behaviourHoles_;
  }
}

// The order matters: OnDisable still sees a live component, then destroyed_ is set and the passes
// are left, and OnDestroy comes last. A component that never had its Awake gets no OnDestroy.
void World::TearDownComponent(Component* c) {
  if (c->destroyed_) return;
  scheduler.StopOwnedBy(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  const bool awoken = c->awoken_;
  c->destroyed_ = true;
  c->gameObject_->found_.clear();
  RefreshPasses(c);
  if (awoken) c->OnDestroy();
  scheduler.StopOwnedBy(c);  // OnDestroy may have started one
  Detach(c);
}

// Destroys an object and everything below it at once. The object's own components go first, then
// its children, then its places in the tag list, the parent and the world.
void World::DestroyNow(GameObject* g) {
  if (!g || g->destroyed_) return;
  // Set before any callback, so a second request made from OnDisable or OnDestroy returns at once.
  g->destroyed_ = true;
  for (size_t i = 0; i < g->components_.size(); ++i) TearDownComponent(g->components_[i].get());
  // A copy, because each child erases itself from children_ as it goes.
  auto children = g->children_;
  for (GameObject* ch : children) DestroyNow(ch);
  if (!(g->tag == "Untagged")) {
    auto it = tagged_.find(g->tag.str());
    if (it != tagged_.end()) std::erase(it->second, g);
  }
  if (g->parent_) {
    auto& sib = g->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), g), sib.end());
    g->parent_ = nullptr;
  }
  if (g->worldIndex_ < objects_.size() && objects_[g->worldIndex_].get() == g) {
    // Frees the object; g must not be used past this point.
    objects_[g->worldIndex_].reset();
    ++objectHoles_;
  }
}

// Without a delay the object lives until the end of the frame. With one it waits in game time, so
// the wait stands still while the time scale is zero.
void World::Destroy(GameObject* obj, double delay) {
  if (!obj || obj->destroyed_) return;
  if (delay > 0) {
    delayed_.push_back({obj, time.time + delay});
  } else {
    destroyQueue_.push_back(obj);
  }
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // Components go at once: nothing in the game keeps a removed component for the rest of a frame.
  TearDownComponent(c);
}

void World::DestroyImmediate(GameObject* obj) { DestroyNow(obj); }

// The mark goes on the root, because LoadSceneNow looks at roots alone and a child shares its
// root's fate.
void World::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  while (obj->parent_) obj = obj->parent_;
  obj->dontDestroyOnLoad_ = true;
}

// The first name may belong to an active object at any depth, not just a root. For
// "Canvas/Panel/Button" the first part is "Canvas" and that object is asked for "Panel/Button". If
// it has no active match, the search goes on with the next object of the same name.
GameObject* World::Find(std::string_view path) const {
  std::string_view first = path.substr(0, path.find('/'));
  for (const auto& o : objects_) {
    if (!o || o->destroyed_ || o->name != first || !o->activeInHierarchy()) continue;
    if (first.size() == path.size()) return o.get();
    if (GameObject* r = o->Find(path.substr(first.size() + 1)); r && r->activeInHierarchy()) return r;
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachWithTag(tag, [&](GameObject* o) {
    found = o;
    return false;
  });
  return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachWithTag(tag, [&](GameObject* o) {
    out.push_back(o);
    return true;
  });
  return out;
}

// Untagged objects are in no list, so that tag gives null; a tag nobody carries gives an empty
// list instead.
const std::vector<GameObject*>* World::Tagged(std::string_view tag) const {
  if (tag == "Untagged") return nullptr;
  static const std::vector<GameObject*> kNone;
  auto it = tagged_.find(tag);
  return it == tagged_.end() ? &kNone : &it->second;
}

void World::OnTagChanged(GameObject* g, const std::string& before) {
  if (g->destroyed_) return;
  if (before != "Untagged") {
    auto it = tagged_.find(before);
    if (it != tagged_.end()) std::erase(it->second, g);
  }
  if (g->tag == "Untagged") return;
  auto& list = tagged_[g->tag.str()];
  // Keeps the list in creation order however late a tag is given: with sequence numbers 3 and 9
  // present, object 5 goes between them.
  auto at = std::upper_bound(list.begin(), list.end(), g->seq_,
                             [](uint64_t seq, const GameObject* o) { return seq < o->seq_; });
  list.insert(at, g);
}

namespace {
// Scene order of components: by object creation, then by place on the object (which is the
// order they were added in, as is the order of behaviour indices).
bool SceneOrder(const Component* a, const Component* b) {
  // Closing holes changes behaviour indices but not their relative order, so lists sorted by this
  // stay sorted.
  const uint64_t sa = a->gameObject()->creationSeq(), sb = b->gameObject()->creationSeq();
  if (sa != sb) return sa < sb;
  return a->behaviourIndex() < b->behaviourIndex();
}
}  // namespace

// The list for a type is built by a full scan at the first request and kept current by
// IndexComponent and UnindexComponent afterwards. Indexes are held by pointer, so a returned
// reference survives when more types are added.
World::TypeIndex& World::IndexOf(const void* key, bool (*matches)(Component*)) {
  for (auto& t : typeIndexes_)
    if (t->key == key) return *t;
  auto t = std::make_unique<TypeIndex>(TypeIndex{key, matches, {}});
  for (Component* c : behaviours_)
    if (c && !c->destroyed_ && matches(c)) t->list.push_back(c);
  std::sort(t->list.begin(), t->list.end(), SceneOrder);
  typeIndexes_.push_back(std::move(t));
  return *typeIndexes_.back();
}

void World::IndexComponent(Component* c) {
  for (auto& t : typeIndexes_) {
    if (!t->matches(c)) continue;
    t->list.insert(std::upper_bound(t->list.begin(), t->list.end(), c, SceneOrder), c);
  }
}

void World::UnindexComponent(Component* c) {
  for (auto& t : typeIndexes_) {
    // The binary search relies on c having the same index and object as when it was inserted. For
    // a type c does not belong to, it lands on another entry or the end, hence the comparison.
    auto it = std::lower_bound(t->list.begin(), t->list.end(), c, SceneOrder);
    if (it != t->list.end() && *it == c) t->list.erase(it);
  }
}

void World::RegisterPrefab(const std::string& path, PrefabFactory factory) { prefabs_[path] = std::move(factory); }
bool World::HasPrefab(const std::string& path) const { return prefabs_.count(path) > 0; }

GameObject* World::Instantiate(const std::string& path, Vector3 position, float rotation, GameObject* parent) {
  auto it = prefabs_.find(path);
  if (it == prefabs_.end()) {
    Debug::LogError("no template registered for " + path);
    return nullptr;
  }
  GameObject* g = nullptr;
  {
    // The scope holds back Awake until the parent, position and rotation are set. Inside a larger
    // build, Awake is still to come when this function returns.
    BuildScope scope(this);
    g = it->second();
    if (g) {
      if (parent) g->SetParent(parent);
      g->transform().SetPosition(position);
      g->transform().SetRotation(rotation);
    }
  }
  return g;
}

void World::RegisterScene(int buildIndex, const std::string& name, SceneBuilder builder) {
  scenes_[buildIndex] = {name, std::move(builder)};
}

// Only notes the request; the change happens in EndOfFrameCleanup. Of several valid requests in a
// frame the last one wins, and an unknown name leaves an earlier request standing.
void World::LoadScene(const std::string& name) {
  for (auto& [idx, e] : scenes_)
    if (e.name == name) {
      pendingScene_ = idx;
      return;
    }
  Debug::LogError("no scene named " + name);
}

void World::LoadScene(int buildIndex) {
  if (!scenes_.count(buildIndex)) {
    Debug::LogError("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = buildIndex;
}

void World::LoadSceneNow(int buildIndex) {
  auto it = scenes_.find(buildIndex);
  if (it == scenes_.end()) {
    Debug::LogError("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && !o->destroyed_ && !o->parent_ && !o->dontDestroyOnLoad_) roots.push_back(o.get());
  for (GameObject* r : roots) DestroyNow(r);
  activeScene_ = it->second.name;
  activeSceneIndex_ = buildIndex;
  {
    // The scene's components wake when this scope closes, after the old roots are gone and the
    // active scene is already the new one. Listeners of sceneLoaded therefore find Awake done but
    // Start still pending.
    BuildScope scope(this);
    it->second.builder();
  }
  sceneLoaded.Invoke(buildIndex);
}

void World::RunPendingStarts() {
  // Repeats until the queue stays empty, because a Start may create components that need theirs
  // before the coming pass.
  while (!pendingStart_.empty()) {
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : list) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared before the checks, so a component passed over here can be queued again when it is
      // switched back on.
      c->startQueued_ = false;
      if (c->started_ || c->destroyed_ || !c->enabled_ || !c->gameObject_->activeInHierarchy()) continue;
      c->started_ = true;
      RefreshPasses(c);
      c->Start();
    }
  }
}

// Looks at the flags instead of the pass bits, so it also reaches components that skip or sleep
// through every pass; pause and quit concern them too.
template <typename F>
void World::ForEachLive(F f) {
  // Components added during the pass wait for the next one (they have not started yet anyway).
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (!c || !c->started_ || !c->enabled_ || c->destroyed_) continue;
    if (!c->gameObject_->activeInHierarchy()) continue;
    f(c);
  }
}

template <typename F>
void World::ForEachInPass(Pass pass, F f) {
  // Bits are read again after every call: a component switched off by an earlier one is skipped,
  // one switched on later in the order is visited, as a walk over all of them would.
  const size_t n = behaviours_.size();  // components added during the pass wait for the next one
  // The reference is to the vector, not its data: a component added by a call may make the vector
  // grow, and bits[w] still reads the right word.
  const std::vector<uint64_t>& bits = passBits_[pass];
  for (size_t w = 0, words = (n + 63) / 64; w < words; ++w) {
    uint64_t seen = 0;
    for (;;) {
      const uint64_t todo = bits[w] & ~seen;
      if (!todo) break;
      const int b = std::countr_zero(todo);
      const size_t i = w * 64 + static_cast<size_t>(b);
      if (i >= n) break;
      // Marks bit b and all below it as passed. With bits 1 and 5 set, bit 1 runs first and seen
      // becomes 3; if that call switches on 0 and 3, then 3 runs next and 0 waits for the next
      // pass.
      seen = b == 63 ? ~uint64_t{0} : (uint64_t{2} << b) - 1;
      f(behaviours_[i]);
    }
  }
}

void World::FixedStep() {
  time.inFixedStep = true;
  // Routines see the time of the physics step here; RunFrame puts the frame's time back after the
  // last step.
  scheduler.time = time.fixedTime;
  RunPendingStarts();
  ForEachInPass(kFixedPass, [](Component* c) { c->FixedUpdate(); });
  scheduler.RunFixedStep(++time.fixedStepCount);
  time.inFixedStep = false;
}

void World::StartFrameClock(double realDelta) {
  // With a maximum of 0.1, a real delta of 0.5 counts as 0.1, and at time scale 2 game time moves
  // by 0.2.
  const double dt = std::clamp(realDelta, 0.0, time.maximumDeltaTime);
  ++time.frameCount;
  // A skipped frame takes no real time: real-time waits and the clock of the device stand.
  time.unscaledDeltaTime = fastForwarding_ ? 0 : dt;
  time.unscaledTime += time.unscaledDeltaTime;
  time.deltaTime = dt * time.timeScale;
  time.time += time.deltaTime;
  scheduler.frame = time.frameCount;
  scheduler.time = time.time;
  scheduler.realtime = time.unscaledTime;
}

void World::RunFrame(double realDelta) {
  StartFrameClock(realDelta);
  RunPendingStarts();
  // Physics steps due by this frame's game time; none at time scale 0.
  const double fixedDt = time.fixedDeltaTime;
  // With a step of 0.02, fixedTime at 0.10 and time at 0.15, steps run at 0.12 and 0.14 while 0.16
  // waits. The small tolerance keeps accumulated rounding from putting off a step that is due
  // exactly now.
  while (fixedDt > 0 && time.fixedTime + fixedDt <= time.time + 1e-9) {
    time.fixedTime += fixedDt;
    FixedStep();
  }
  scheduler.time = time.time;

  for (auto& h : preUpdate) h();
  // Objects made by the hooks or by the physics steps get their Start before this frame's Update.
  RunPendingStarts();
  ForEachInPass(kUpdatePass, [](Component* c) { c->Update(); });
  scheduler.RunFramePhase(time.frameCount);
  scheduler.RunTimedPhase(time.frameCount, time.time, time.unscaledTime);

  if (!delayed_.empty()) {
    // In place and in order: those due join the destroy queue, the others keep waiting.
    size_t w = 0;
    for (size_t i = 0; i < delayed_.size(); ++i) {
      DelayedDestroy& d = delayed_[i];
      // The object went some other way in the meantime, so its entry is dropped.
      if (!d.obj) continue;
      if (time.time + 1e-9 >= d.at)
        destroyQueue_.push_back(d.obj);
      else
        delayed_[w++] = d;
    }
    delayed_.resize(w);
  }

  ForEachInPass(kLatePass, [](Component* c) { c->LateUpdate(); });
  if (!fastForwarding_)
    for (auto& h : render) h();
  // Runs before the cleanup, so these routines still find objects that were queued for destruction
  // this frame.
  scheduler.RunEndOfFrame(time.frameCount);
  EndOfFrameCleanup();
  input.EndFrame();
  // Starts only between frames. A request made during a fast-forward waits for the end of the next
  // ordinary frame.
  if (fastForwardDone_ && !fastForwarding_) RunFastForward();
}

// Passes over up to maxFrames frames in which nothing would happen and returns how many. Zero
// means the next frame has to go through RunFrame. Components are asked first, then the clock is
// moved, and finally each component makes up for the frames in one CatchUp.
long World::SkipQuietFrames(double realDelta, long maxFrames) {
  if (maxFrames <= 0 || fastForwarding_ || fastForwardDone_ || pendingScene_ >= 0 || buildDepth_ > 0) return 0;
  // Anything queued needs a real frame to be dealt with, and a render hook needs every frame to be
  // drawn.
  if (!pendingStart_.empty() || !pendingAwake_.empty() || !destroyQueue_.empty() || !render.empty()) return 0;
  if (input.pressedThisFrame || input.releasedThisFrame) return 0;
  for (bool k : input.keyDown)
    if (k) return 0;
  if (scheduler.WaitsEveryFrame()) return 0;
  const double dt = std::clamp(realDelta, 0.0, time.maximumDeltaTime);
  // Describes the frames to the components. Its times are those before the first skipped frame and
  // stay so, even in CatchUp, when the world's clock has already moved on.
  QuietSpan span;
  span.deltaTime = dt * time.timeScale;
  span.unscaledDeltaTime = dt;
  span.fixedDeltaTime = time.fixedDeltaTime;
  span.time = time.time;
  span.unscaledTime = time.unscaledTime;
  span.frames = 1;
  // The component that kept the last frame from being passed over most often keeps this one too.
  if (lastBusy_ < behaviours_.size() && behaviours_[lastBusy_] && InAnyPass(lastBusy_) &&
      behaviours_[lastBusy_]->QuietFrames(span) < 1)
    return 0;
  // Each component in a pass, once (a component may be in several): those of the physics pass
  // first, as a frame runs it first, so that what two of them set last is set last here too.
  std::vector<Component*>& quiet = quietScratch_;
  quiet.clear();
  const size_t words = (behaviours_.size() + 63) / 64;
  for (size_t w = 0; w < words; ++w)
    for (uint64_t bits = passBits_[kFixedPass][w]; bits; bits &= bits - 1)
      quiet.push_back(behaviours_[w * 64 + static_cast<size_t>(std::countr_zero(bits))]);
  for (size_t w = 0; w < words; ++w)
    for (uint64_t bits = (passBits_[kUpdatePass][w] | passBits_[kLatePass][w]) & ~passBits_[kFixedPass][w]; bits;
         bits &= bits - 1)
      quiet.push_back(behaviours_[w * 64 + static_cast<size_t>(std::countr_zero(bits))]);
  // The next frame first: most frames that have work have it at once.
  for (Component* c : quiet)
    if (c->QuietFrames(span) < 1) {
      lastBusy_ = c->behaviourIndex_;
      return 0;
    }
  // The frames one by one on the clock alone, up to the first in which a routine would resume or
  // an object be removed; then as many of them as every component agrees to.
  const TimeState start = time;
  // Repeats the clock arithmetic of RunFrame step by step instead of multiplying, so rounding ends
  // up the same as if the frames had run. Returns the frames passed and puts the physics steps
  // they held into steps.
  const auto walk = [&](long most, long& steps) {
    long frames = 0;
    steps = 0;
    while (frames < most) {
      const TimeState before = time;
      StartFrameClock(realDelta);
      long due = 0;
      const double fixedDt = time.fixedDeltaTime;
      while (fixedDt > 0 && time.fixedTime + fixedDt <= time.time + 1e-9) {
        time.fixedTime += fixedDt;
        ++time.fixedStepCount;
        ++due;
      }
      bool wakes = scheduler.WakesIn(time.frameCount, time.time, time.unscaledTime, quiet);
      for (size_t i = 0; i < delayed_.size() && !wakes; ++i)
        wakes = delayed_[i].obj && time.time + 1e-9 >= delayed_[i].at;
      if (wakes) {
        // The waking frame is taken back whole, so RunFrame can then run it with its physics
        // steps.
        time = before;
        break;
      }
      ++frames;
      steps += due;
    }
    return frames;
  };
  long steps = 0;
  long frames = walk(maxFrames, steps);
  // A single frame was already agreed to by everyone above, so only a longer span has to be asked
  // about.
  if (frames > 1) {
    span.frames = frames;
    for (Component* c : quiet) span.frames = std::min(span.frames, c->QuietFrames(span));
    if (span.frames < frames) {
      // If 10 frames were walked but one component agrees to just 6, the clock goes back to the
      // start and walks 6, which also recounts the physics steps.
      time = start;
      frames = span.frames > 0 ? walk(span.frames, steps) : 0;
    }
  }
  // The scheduler's clocks as the last frame passed over left them.
  scheduler.frame = time.frameCount;
  scheduler.time = time.time;
  scheduler.realtime = time.unscaledTime;
  scheduler.fixedStep = time.fixedStepCount;
  if (frames == 0) return 0;
  scheduler.RenewFrameByFrameWaits(time.frameCount);
  span.frames = frames;
  span.fixedSteps = steps;
  for (Component* c : quiet) c->CatchUp(span);
  return frames;
}

// Only stores the request, replacing an earlier one not yet begun; RunFrame carries it out once
// the current frame is finished.
void World::FastForward(std::function<bool()> done, double maxSeconds) {
  fastForwardDone_ = std::move(done);
  fastForwardSeconds_ = maxSeconds;
}

void World::RunFastForward() {
  // Keeps the pace of the last frame, or 60 frames a second if that frame took no real time.
  const double frame = time.unscaledDeltaTime > 0 ? time.unscaledDeltaTime : 1.0 / 60;
  const std::function<bool()> done = std::move(fastForwardDone_);
  // Emptied so that a request made by one of the frames below is kept for later and not taken for
  // this one.
  fastForwardDone_ = nullptr;
  AudioSystem* const sound = audio;
  audio = nullptr;
  fastForwarding_ = true;
  // Counted in frames, not game time, which stands while the game is paused.
  const long frames = static_cast<long>(fastForwardSeconds_ / frame);
  // The frames run with no finger on the screen: one lifted now is lifted in them too.
  const InputState held = input;
  input.held = false;
  for (long n = 0; n < frames && !done(); ++n) RunFrame(frame);
  input = held;
  fastForwarding_ = false;
  audio = sound;
}

void World::EndOfFrameCleanup() {
  // An OnDestroy may queue further objects, so this goes on until none are left.
  while (!destroyQueue_.empty()) {
    auto q = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : q)
      if (GameObject* g = r.get()) DestroyNow(g);
  }
  if (pendingScene_ >= 0) {
    int s = pendingScene_;
    // Cleared before loading, so a scene requested while this one is being built is kept for the
    // end of the next frame.
    pendingScene_ = -1;
    LoadSceneNow(s);
  }
  if (ManyHoles(objectHoles_, objects_.size())) {
    objectHoles_ = 0;
    size_t w = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
      if (!objects_[i]) continue;
      // Moving keeps the order of creation, which Find depends on, and leaves empty entries at the
      // tail for the resize to drop.
      if (w != i) objects_[w] = std::move(objects_[i]);
      objects_[w]->worldIndex_ = w;
      ++w;
    }
    objects_.resize(w);
  }
  if (!ManyHoles(behaviourHoles_, behaviours_.size())) return;
  behaviourHoles_ = 0;
  // The pass bits move with their components; a removed one has none left.
  size_t w = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Component* c = behaviours_[i];
    if (!c) continue;
    if (w != i) {
      for (auto& bits : passBits_) {
        // A component moving from slot 70 to 68 takes bit 6 of word 1 to bit 4. As w never exceeds
        // i, no bit is overwritten before it has been read.
        const uint64_t on = (bits[i >> 6] >> (i & 63)) & 1;
        uint64_t& dst = bits[w >> 6];
        dst = (dst & ~(uint64_t{1} << (w & 63))) | (on << (w & 63));
      }
    }
    c->behaviourIndex_ = w;
    behaviours_[w++] = c;
  }
  behaviours_.resize(w);
  for (auto& bits : passBits_) {
    bits.resize((w + 63) / 64);
    // Clears the leftovers above the last component, which a newly attached one would otherwise
    // inherit: with 70 left, word 1 keeps its lowest 6 bits. A full last word has none to clear.
    if (w & 63) bits.back() &= (uint64_t{1} << (w & 63)) - 1;
  }
}

void World::ApplicationPause(bool paused) {
  ForEachLive([paused](Component* c) { c->OnApplicationPause(paused); });
}

void World::ApplicationQuit() {
  ForEachLive([](Component* c) { c->OnApplicationQuit(); });
}

// ---- free helpers

GameObject* Instantiate(const std::string& path, Vector3 position, float rotation, GameObject* parent) {
  return World::Current()->Instantiate(path, position, rotation, parent);
}
// Like the other free functions, this needs a living World, and with several it acts on the
// current one.
GameObject* NewGameObject(std::string name, GameObject* parent) {
  return World::Current()->CreateGameObject(std::move(name), parent);
}
void Destroy(GameObject* obj, double delay) { World::Current()->Destroy(obj, delay); }
void DestroyImmediate(GameObject* obj) { World::Current()->DestroyImmediate(obj); }
GameObject* FindObject(std::string_view path) { return World::Current()->Find(path); }
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  return World::Current()->FindGameObjectsWithTag(tag);
}

// ---- Time and Input read the current world

namespace Time {
float unscaledTime() { return static_cast<float>(World::Current()->time.unscaledTime); }
float unscaledDeltaTime() { return static_cast<float>(World::Current()->time.unscaledDeltaTime); }
// The same clock as unscaledTime: each frame's share is capped and it stands still during a
// fast-forward.
float realtimeSinceStartup() { return static_cast<float>(World::Current()->time.unscaledTime); }
float timeScale() { return static_cast<float>(World::Current()->time.timeScale); }
// Negative values become 0, at which game time, physics steps and delayed destruction stand still.
void SetTimeScale(float s) { World::Current()->time.timeScale = std::max(0.0f, s); }
uint64_t frameCount() { return World::Current()->time.frameCount; }
}  // namespace Time

namespace Input {
Vector3 mousePosition() {
  auto p = World::Current()->input.pointer;
  return {p.x, p.y, 0};
}
// There is a single pointer, so the button number is ignored here and in the two below.
bool GetMouseButtonDown(int) { return World::Current()->input.pressedThisFrame; }
bool GetMouseButton(int) { return World::Current()->input.held; }
bool GetMouseButtonUp(int) { return World::Current()->input.releasedThisFrame; }
bool GetKeyDown(KeyCode key) { return World::Current()->input.keyDown[static_cast<size_t>(key)]; }
}  // namespace Input

}  // namespace bg
