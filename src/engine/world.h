#pragma once
// The scene and its frame loop. One World runs the game (tests make their own); the static
// helpers (Instantiate, Destroy, Find, Time, Input) act on the current one.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scheduler.h"
#include "engine/time.h"

namespace bg {

class AudioSystem;
class Camera;

using PrefabFactory = std::function<GameObject*()>;
using SceneBuilder = std::function<void()>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();

  // --- objects
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  void Destroy(GameObject* obj, double delay = 0);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);
  GameObject* Find(std::string_view nameOrPath) const;  // active objects only
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;  // creation order
  // The same objects one by one, without making a list: f(GameObject*) returns false to stop.
  template <typename F>
  void ForEachWithTag(std::string_view tag, F f) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // The components of a type on active objects, in the order FindObjectsOfType gives them,
  // without making a list: f(T*) returns false to stop. The world keeps an index per type asked
  // for, so this walks only those components.
  template <typename T, typename F>
  void ForEachObjectOfType(F f, bool includeInactive = false);
  // The same for the components that `matches` accepts, indexed under `key` (one test per key).
  template <typename F>
  void ForEachIndexed(const void* key, bool (*matches)(Component*), F f, bool includeInactive = false);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const;

  // --- templates and scenes
  void RegisterPrefab(const std::string& path, PrefabFactory factory);
  bool HasPrefab(const std::string& path) const;
  GameObject* Instantiate(const std::string& path, Vector3 position = {}, float rotation = 0,
                          GameObject* parent = nullptr);
  void RegisterScene(int buildIndex, const std::string& name, SceneBuilder builder);
  // Loads at the end of the current frame: every object not kept across loads goes first.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  void LoadSceneNow(int buildIndex);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneIndex() const { return activeSceneIndex_; }
  // Raised with the build index once a scene's objects are awake and enabled (before they start).
  Event<int> sceneLoaded;

  // --- the frame
  void RunFrame(double realDelta);
  // At the end of this frame, frames as long as this one of game time run back to back, until
  // `done` says so or `maxSeconds` of game time have passed: a wait the player chose to skip
  // passes at once, and what happens in it happens as it would have, frame by frame. Those frames
  // take no real time, draw nothing, take no input and play no sound.
  void FastForward(std::function<bool()> done, double maxSeconds);
  bool fastForwarding() const { return fastForwarding_; }
  // Headless only: passes over up to `maxFrames` frames of `realDelta` each in which nothing
  // would happen (no routine resumes, nothing is due, every component in a frame pass agrees
  // through Component::QuietFrames), by moving the clock on as those frames would, then lets
  // those components catch up. Returns the frames passed over (0: the next frame has work); the
  // frame after them is the caller's to run. Game state, randomness and results are those of
  // running the frames one by one.
  long SkipQuietFrames(double realDelta, long maxFrames);
  void ApplicationPause(bool paused);
  void ApplicationQuit();
  bool quitRequested = false;

  TimeState time;
  Scheduler scheduler;
  InputState input;
  AudioSystem* audio = nullptr;  // set by the backend; null plays nothing
  // Hooks run each frame: before Update (the UI event system) and at the drawing point.
  std::vector<std::function<void()>> preUpdate;
  std::vector<std::function<void()>> render;
  Ref<Component> uiPressedButton;  // the event system's press in progress
  // Called when a finger comes down on a button that takes presses (the game's click sound).
  std::function<void()> buttonDown;
  // True while a button's click runs: what it does answers the press that buttonDown heard.
  bool inButtonClick = false;

  // Screen size in pixels of the logical frame (portrait 540 x 960 by default).
  int screenWidth = 540;
  int screenHeight = 960;

 private:
  // What objects and components tell the world of themselves; nothing else calls these.
  friend class Component;
  friend class GameObject;
  friend class ObjectTag;
  friend class BuildScope;

  // Components become known to the world through these.
  void Attach(Component* c);
  void Detach(Component* c);
  void OnActivated(GameObject* g);
  void OnDeactivated(GameObject* g);
  // Puts a component into the per-frame passes it takes part in now, or takes it out.
  void RefreshPasses(Component* c);
  // Puts a component that is active and enabled but not yet started in line for its Start.
  void QueueStart(Component* c);
  void OnTagChanged(GameObject* g, const std::string& before);
  // While a build scope is open, Awake and OnEnable wait until the outermost scope closes, so a
  // template or scene can set its components' fields first (as a scene file would).
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  void RunPendingStarts();
  void DestroyNow(GameObject* g);
  void TearDownComponent(Component* c);
  void AwakeAndEnable(Component* c);
  void EndOfFrameCleanup();
  void RunFastForward();
  void FixedStep();
  // The clock's part of a frame, before anything runs in it.
  void StartFrameClock(double realDelta);
  template <typename F>
  void ForEachLive(F f);
  // Each per-frame pass keeps one bit per behaviour (by creation order): set while the component
  // is started, enabled, active and has work in that pass. A pass visits only the set bits, so
  // hidden popups, classes without the hook and sleeping components cost it nothing.
  enum Pass { kFixedPass, kUpdatePass, kLatePass, kPassCount };
  template <typename F>
  void ForEachInPass(Pass pass, F f);

  std::function<bool()> fastForwardDone_;
  double fastForwardSeconds_ = 0;
  bool fastForwarding_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> behaviours_;  // creation order; null where removed
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> pendingAwake_;
  struct DelayedDestroy {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<DelayedDestroy> delayed_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::map<std::string, PrefabFactory> prefabs_;
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::map<int, SceneEntry> scenes_;
  int pendingScene_ = -1;
  std::string activeScene_;
  int activeSceneIndex_ = -1;
  int buildDepth_ = 0;
  // Removed objects and components leave holes that the lists are closed over once there are
  // many of them, not after every removal: walks skip holes cheaply, a compaction is a full pass.
  size_t objectHoles_ = 0;
  size_t behaviourHoles_ = 0;
  static bool ManyHoles(size_t holes, size_t size) { return holes > 0 && (holes >= 256 || holes * 4 >= size); }
  std::vector<uint64_t> passBits_[kPassCount];
  std::vector<Component*> quietScratch_;
  size_t lastBusy_ = ~size_t{0};  // the component that last kept frames from being passed over
  bool InAnyPass(size_t i) const {
    const uint64_t bit = uint64_t{1} << (i & 63);
    return ((passBits_[kFixedPass][i >> 6] | passBits_[kUpdatePass][i >> 6] | passBits_[kLatePass][i >> 6]) & bit) != 0;
  }

  // Objects by tag ("Untagged" is not listed), each list in creation order.
  std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
  const std::vector<GameObject*>* Tagged(std::string_view tag) const;
  // Components by type, for the types looked up by type; each list in scene order (object by
  // creation, then component by place on its object).
  struct TypeIndex {
    const void* key;
    bool (*matches)(Component*);
    std::vector<Component*> list;
  };
  std::vector<std::unique_ptr<TypeIndex>> typeIndexes_;  // boxed: a walk of one may add another
  TypeIndex& IndexOf(const void* key, bool (*matches)(Component*));
  void IndexComponent(Component* c);
  void UnindexComponent(Component* c);
  template <typename T>
  static constexpr char kTypeKey = 0;
  uint64_t nextObjectSeq_ = 1;
  World* previous_ = nullptr;
};

// RAII build scope.
class BuildScope {
 public:
  explicit BuildScope(World* w) : w_(w) { w_->BeginBuild(); }
  ~BuildScope() { w_->EndBuild(); }

 private:
  World* w_;
};

template <typename F>
void World::ForEachWithTag(std::string_view tag, F f) const {
  if (const std::vector<GameObject*>* list = Tagged(tag)) {
    for (size_t i = 0; i < list->size(); ++i) {
      GameObject* o = (*list)[i];
      if (!o->destroyed() && o->activeInHierarchy() && !f(o)) return;
    }
    return;
  }
  for (const auto& o : objects_)
    if (o && !o->destroyed() && o->tag == tag && o->activeInHierarchy() && !f(o.get())) return;
}

template <typename F>
void World::ForEachIndexed(const void* key, bool (*matches)(Component*), F f, bool includeInactive) {
  TypeIndex& index = IndexOf(key, matches);
  for (size_t i = 0; i < index.list.size(); ++i) {
    Component* c = index.list[i];
    const GameObject* o = c->gameObject();
    if (o->destroyed() || !(includeInactive || o->activeInHierarchy())) continue;
    if (!f(c)) return;
  }
}

template <typename T, typename F>
void World::ForEachObjectOfType(F f, bool includeInactive) {
  ForEachIndexed(
      &kTypeKey<T>, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
      [&](Component* c) { return f(static_cast<T*>(c)); }, includeInactive);
}

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& o : objects_)
    if (o && !o->destroyed() && (includeInactive || o->activeInHierarchy()))
      if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_)
    if (o && !o->destroyed() && (includeInactive || o->activeInHierarchy()))
      for (const auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// Free helpers on the current world.
GameObject* Instantiate(const std::string& prefabPath, Vector3 position = {}, float rotation = 0,
                        GameObject* parent = nullptr);
GameObject* NewGameObject(std::string name, GameObject* parent = nullptr);
void Destroy(GameObject* obj, double delay = 0);
void DestroyImmediate(GameObject* obj);
GameObject* FindObject(std::string_view nameOrPath);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

}  // namespace bg
