/*
 * Keeps the level map in step with the stored stars: it gathers the scene's levels and signs,
 * works out which levels are open, and places or walks the character with the camera on it. A
 * chosen level goes through OnLevelSelected, which raises LevelSelected and, unless confirmation
 * is on, continues to GoToLevel. The static functions reach the map through _instance, set in
 * Awake. GetLastestReachedLevel reads the lock flags on the levels, so UpdateMapLevels has to run
 * before anything that relies on it.
 */
#include "progress/levels_map.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "platform/player_prefs.h"
#include "progress/map_camera.h"
#include "progress/map_sign.h"
#include "progress/waypoints_mover.h"

namespace bg {

LevelsMap* LevelsMap::_instance = nullptr;
Event<const LevelReachedEventArgs&> LevelsMap::LevelSelected;
Event<const LevelReachedEventArgs&> LevelsMap::LevelReached;
std::shared_ptr<IMapProgressManager> LevelsMap::progress_;

// ---- lifecycle

void LevelsMap::Awake() {
  _instance = this;
  levels_.clear();
  for (MapLevel* l : gameObject()->GetComponentsInChildren<MapLevel>(true)) levels_.push_back(l);
  // Levels sharing a number keep the order they were found in, and GetLevel returns the first of
  // them.
  std::stable_sort(levels_.begin(), levels_.end(),
                   [](const Ref<MapLevel>& a, const Ref<MapLevel>& b) { return a->Number < b->Number; });
  if (!levels_.empty()) IsGenerated = true;
  lastLevel_ = FindLastLevel();
  mapButtons.clear();
  for (MapSign* b : gameObject()->world()->FindObjectsOfType<MapSign>(true)) mapButtons.push_back(b);
}

void LevelsMap::OnEnable() {
  if (MapCamera) {
    MapCamera->scrolling = ScrollingEnabled;
    MapCamera->SetPosition({0, MapCamera->position().y});
  }
  if (!IsGenerated) return;
  // Back from a level that opened the next one: the character walks the road to it (from the next
  // frame: the character comes into the scene after the map).
  const int before = CharacterLevel ? CharacterLevel->Number : 0;
  UpdateMapLevels();
  const int latest = GetLastestReachedLevel();
  // If CharacterLevel was 4 and level 5 is now open, the character walks there. With no
  // CharacterLevel, `before` is 0 and Reset places it directly.
  if (TranslationType == bg::TranslationType::Walk && WaypointsMover && before > 0 && latest > before) {
    for (const Ref<MapSign>& b : mapButtons)
      if (b) b->RefreshButton();
    // The camera starts where the character still stands, since the walk has not begun.
    SetCameraToCharacter();
    StartCoroutine(WalkTo(latest));
    return;
  }
  Reset();
}

Routine LevelsMap::WalkTo(int level) {
  co_await NextFrame();
  GoToLevel(level);
}

void LevelsMap::OnDestroy() {
  // Cleared only while it still points here, so a map that woke up in the meantime keeps its
  // place.
  if (_instance == this) _instance = nullptr;
}

// ---- the store

IMapProgressManager& LevelsMap::MapProgressManager() {
  // The preferences store is created on first use, unless an override came earlier. Overriding
  // with null brings this default back on the next call.
  if (!progress_) progress_ = std::make_shared<PreferencesMapProgressManager>();
  return *progress_;
}

void LevelsMap::OverrideMapProgressManager(std::shared_ptr<IMapProgressManager> manager) {
  progress_ = std::move(manager);
}

bool LevelsMap::IsStarsEnabled() { return _instance && _instance->StarsEnabled; }
bool LevelsMap::GetIsClickEnabled() { return _instance && _instance->IsClickEnabled; }
bool LevelsMap::GetIsConfirmationEnabled() { return _instance && _instance->IsConfirmationEnabled; }

bool LevelsMap::LevelFileExists(int number) {
  return Resources::Resolve("Levels/" + std::to_string(number)).has_value();
}

// ---- rules

bool LevelsMap::IsLevelLocked(int number) {
  // Level 1 is never locked; level 5 is locked while level 4 holds 0 stars. This asks the store,
  // not the flags on the map's levels.
  return number > 1 && MapProgressManager().LoadLevelStarsCount(number - 1) == 0;
}

int LevelsMap::GetLastestReachedLevel() const {
  // Starting from 1 means a map with no levels, or with all of them locked, still reports level 1.
  int last = 1;
  for (const Ref<MapLevel>& l : levels_)
    if (l && !l->IsLocked) last = std::max(last, l->Number);
  return last;
}

int LevelsMap::FindLastLevel() const {
  // Stays 0 when no level on the map has a file.
  int last = 0;
  for (const Ref<MapLevel>& l : levels_)
    if (l && l->Number > last && LevelFileExists(l->Number)) last = l->Number;
  return last;
}

MapLevel* LevelsMap::GetLevel(int number) const {
  for (const Ref<MapLevel>& l : levels_)
    if (l && l->Number == number) return l.get();
  return nullptr;
}

void LevelsMap::UpdateMapLevels() {
  IMapProgressManager& store = MapProgressManager();
  lastLevel_ = FindLastLevel();
  // Two reasons lock a level: no stars on the one before, or a number past the last level file. If
  // files end at 20, level 21 stays locked even with stars on 20. Level 1 is exempt from both.
  for (const Ref<MapLevel>& l : levels_)
    if (l)
      l->UpdateState(store.LoadLevelStarsCount(l->Number),
                     IsLevelLocked(l->Number) || (l->Number > 1 && l->Number > lastLevel_));
  // Progress written from elsewhere (the online save) can leave a gap: a level reached further on
  // opens every level below it. The stars a level holds stay shown.
  for (int n = 1; n < GetLastestReachedLevel(); ++n)
    if (MapLevel* l = GetLevel(n); l && l->IsLocked) l->UpdateState(l->StarsCount, false);
}

// The order matters: the character's place depends on the fresh locks, and the camera's on where
// the character was put.
void LevelsMap::Reset() {
  UpdateMapLevels();
  PlaceCharacterToLastUnlockedLevel();
  SetCameraToCharacter();
  for (const Ref<MapSign>& b : mapButtons)
    if (b) b->RefreshButton();
}

void LevelsMap::CompleteLevel(int number) { CompleteLevel(number, 1); }

void LevelsMap::CompleteLevel(int number, int starsCount) {
  if (IsLevelLocked(number)) {
    Debug::LogWarning("Can't complete locked level " + std::to_string(number) + ".");
    return;
  }
  if (starsCount < 1 || starsCount > 3) {
    Debug::LogWarning("Can't complete level " + std::to_string(number) + ". Invalid stars count " +
                      std::to_string(starsCount) + ".");
    return;
  }
  IMapProgressManager& store = MapProgressManager();
  try {
    // A replay never lowers a result: with 3 stars stored, finishing with 2 keeps 3.
    store.SaveLevelStarsCount(number, std::max(store.LoadLevelStarsCount(number), starsCount));
  } catch (const MapProgressError& e) {
    Debug::LogError(e.what());
    return;
  }
  PlayerPrefs::Save();
  if (_instance) _instance->UpdateMapLevels();
}

void LevelsMap::ClearAllProgress() {
  LevelsMap* map = _instance;
  if (!map) return;
  for (const Ref<MapLevel>& l : map->levels_)
    if (l) MapProgressManager().ClearLevelProgress(l->Number);
  PlayerPrefs::Save();
  map->Reset();
}

// ---- choosing a level and moving the character

void LevelsMap::OnLevelSelected(int number) {
  const LevelsMap* map = _instance;
  // Below the furthest open level the store is not asked, which matches the gaps UpdateMapLevels
  // fills: with level 8 reached, level 3 can be chosen even if level 2 has no stars.
  const bool locked = map && number < map->GetLastestReachedLevel() ? false : IsLevelLocked(number);
  if (!locked) {
    if (!LevelFileExists(number)) {
      Debug::LogWarning("Level " + std::to_string(number) +
                        " is on the map but has no level file yet; it cannot be played.");
      return;
    }
    if (!LevelSelected.empty()) LevelSelected.Invoke(LevelReachedEventArgs{number});
  }
  // With confirmation on, choosing a level only announces it and the character stays where it is.
  if (GetIsConfirmationEnabled()) return;
  GoToLevel(number);
}

void LevelsMap::GoToLevel(int number) {
  LevelsMap* map = _instance;
  if (!map || !map->WaypointsMover) return;
  if (map->TranslationType == bg::TranslationType::Teleportation) {
    // A sign stands for a group of ten levels, so the character lands on the group's sign; without
    // such a sign nothing changes.
    if (MapSign* button = map->GetMapLevelButton(number)) {
      map->PlaceCharacterAt(button);
      if (MapLevel* l = map->GetLevel(number)) map->CharacterLevel = l;
    }
    return;
  }
  MapLevel* target = map->GetLevel(number);
  if (!target) return;
  if (target->IsLocked) {
    Debug::LogWarning("Can't go to locked level number " + std::to_string(number) + ".");
    return;
  }
  // The character comes off its sign before the starting point is worked out from its position.
  map->LeaveSlots();
  GameObject* from = map->RoadPointOfCharacter();
  Ref<LevelsMap> self(map);
  Ref<MapLevel> arrived(target);
  // The walk ends later, when the map or level may be gone, hence the Refs. They are tested again
  // after RaiseLevelReached, which can load a scene and runs subscribers. CharacterLevel changes
  // only on arrival, so until then it names the level the character left.
  map->WaypointsMover->Move(from, target->PathPivot.get(), [self, arrived] {
    if (!self || !arrived) return;
    self->RaiseLevelReached(arrived->Number);
    if (self && arrived) self->CharacterLevel = arrived;
  });
}

// Gives the walk its starting point. Without a road, or within 0.001 units of its own level's
// pivot, that is the pivot; otherwise the nearest waypoint. The pivot is also the fallback when
// the road has no waypoints, and the result is null if there is no pivot either.
GameObject* LevelsMap::RoadPointOfCharacter() const {
  GameObject* pivot = CharacterLevel ? CharacterLevel->PathPivot.get() : nullptr;
  const WaypointsPath* road = WaypointsMover ? WaypointsMover->Path.get() : nullptr;
  if (!road) return pivot;
  const Vector2 here = WaypointsMover->transform().position().xy();
  if (pivot && (pivot->transform().position().xy() - here).magnitude() < 1e-3f) return pivot;
  // Waiting beside a sign, it joins the road where the road is nearest, not at its level far up
  // the road.
  GameObject* nearest = pivot;
  float best = 1e9f;
  for (const Ref<GameObject>& p : road->Waypoints)
    if (p)
      if (const float d = (p->transform().position().xy() - here).magnitude(); d < best) {
        best = d;
        nearest = p.get();
      }
  return nearest;
}

void LevelsMap::RaiseLevelReached(int number) {
  // A level without a scene name loads nothing, but LevelReached is still raised.
  if (MapLevel* l = GetLevel(number); l && !l->SceneName.empty()) gameObject()->world()->LoadScene(l->SceneName);
  LevelReached.Invoke(LevelReachedEventArgs{number});
}

void LevelsMap::LeaveSlots() {
  if (!WaypointsMover) return;
  for (const Ref<MapSign>& b : mapButtons)
    if (b) b->RemoveAvatar(WaypointsMover->gameObject());
}

void LevelsMap::PlaceCharacterAt(MapSign* button) {
  if (!WaypointsMover || !button) return;
  // A walk under way is stopped first, or it would go on moving the character after it was placed.
  WaypointsMover->Stop();
  for (const Ref<MapSign>& b : mapButtons)
    if (b && b.get() != button) b->RemoveAvatar(WaypointsMover->gameObject());
  // By now the other signs have let go of the character, so it is held by one sign at a time.
  button->PlaceAwatar(WaypointsMover->gameObject());
}

void LevelsMap::PlaceCharacterToLastUnlockedLevel() {
  const int last = GetLastestReachedLevel();
  PlaceCharacterAt(GetMapLevelButton(last));
  // Set even when no sign was found, so a later OnEnable still has a level to compare with.
  if (MapLevel* l = GetLevel(last)) CharacterLevel = l;
}

void LevelsMap::SetCameraToCharacter() {
  if (MapCamera && WaypointsMover) MapCamera->SetPosition(WaypointsMover->transform().position().xy());
}

MapSign* LevelsMap::GetMapLevelButton(int level) {
  // Groups count from 0: levels 1 to 10 give 0, level 11 gives 1.
  const int group = (level - 1) / 10;
  MapSign* found = nullptr;
  for (const Ref<MapSign>& b : mapButtons) {
    if (!b) continue;
    // Each sign is refreshed before its Number is compared, and the loop runs on after a match, so
    // a lookup also refreshes the whole set.
    b->RefreshButton();
    if (b->Number == group) found = b.get();
  }
  return found;
}

// The flag is set before the levels redraw, so that ShowStars runs with the new setting in place.
void LevelsMap::SetStarsEnabled(bool enabled) {
  StarsEnabled = enabled;
  for (const Ref<MapLevel>& l : levels_)
    if (l) l->ShowStars();
}

void LevelsMap::SetStarsType(bg::StarsType type) {
  StarsType = type;
  for (const Ref<MapLevel>& l : levels_)
    if (l) l->ShowStars();
}

}  // namespace bg
