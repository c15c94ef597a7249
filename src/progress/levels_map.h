#pragma once
// The level map: one MapLevel per level, one MapSign per group of ten levels, the
// character and the map's camera. It decides which levels may be played (a level opens once the
// level before it has a star; the first is always open), turns a chosen level into the
// LevelSelected event that starts it, and places and walks the character.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "progress/map_level.h"
#include "progress/map_progress_manager.h"

namespace bg {

class MapCamera;
class MapSign;
class WaypointsMover;

struct LevelReachedEventArgs {
  int Number = 0;
};

enum class TranslationType : int { Teleportation = 0, Walk = 1 };

class LevelsMap : public Component {
 public:
  static LevelsMap* _instance;
  // A level was chosen (and may be played); the player state opens its play window.
  static Event<const LevelReachedEventArgs&> LevelSelected;
  // The character arrived at a level.
  static Event<const LevelReachedEventArgs&> LevelReached;

  bool IsGenerated = false;                // the level objects exist; set when it wakes and finds them
  Ref<bg::WaypointsMover> WaypointsMover;  // the character
  Ref<MapLevel> CharacterLevel;            // where the character stands
  bg::TranslationType TranslationType = bg::TranslationType::Walk;
  bool StarsEnabled = true;
  bg::StarsType StarsType = bg::StarsType::Separated;
  bool ScrollingEnabled = true;
  Ref<bg::MapCamera> MapCamera;
  bool IsClickEnabled = true;
  // Choosing a level leaves the character where it is.
  bool IsConfirmationEnabled = false;
  std::vector<Ref<MapSign>> mapButtons;  // every group button of the scene

  // ---- choosing, unlocking and completing levels
  static void OnLevelSelected(int number);
  static bool IsLevelLocked(int number);
  static void CompleteLevel(int number);
  static void CompleteLevel(int number, int starsCount);
  // Moves the character to the level (by the translation type) without choosing it.
  static void GoToLevel(int number);
  static void ClearAllProgress();
  // Puts another store behind the map; null goes back to the preferences.
  static void OverrideMapProgressManager(std::shared_ptr<IMapProgressManager> manager);
  static IMapProgressManager& MapProgressManager();
  static bool IsStarsEnabled();
  static bool GetIsClickEnabled();
  static bool GetIsConfirmationEnabled();
  // The level has a file to be played from.
  static bool LevelFileExists(int number);

  // ---- the map in the scene
  // Everything again from the store: levels, character, camera and group buttons.
  void Reset();
  void UpdateMapLevels();
  void PlaceCharacterToLastUnlockedLevel();
  void SetCameraToCharacter();
  // The highest open level (at least 1).
  int GetLastestReachedLevel() const;
  // The last level to be played: the highest on the map with a level file (0 when none has one).
  // The map may show places for levels whose files are still to come; nothing beyond this one
  // opens. Kept from the last refresh of the map; FindLastLevel looks again.
  int LastLevel() const { return lastLevel_; }
  int FindLastLevel() const;
  // The group button of the level's group, refreshed; null when the map has none.
  MapSign* GetMapLevelButton(int level);
  void SetStarsEnabled(bool enabled);
  void SetStarsType(bg::StarsType type);

  MapLevel* GetLevel(int number) const;
  // In order of Number.
  const std::vector<Ref<MapLevel>>& mapLevels() const { return levels_; }

  void Awake() override;
  void OnEnable() override;
  // The character's walk to a level just opened.
  Routine WalkTo(int level);
  void OnDestroy() override;

 private:
  void RaiseLevelReached(int number);
  // Where the character sets off: the pivot of its level when it stands there, else the point
  // of the road nearest to it.
  GameObject* RoadPointOfCharacter() const;
  // Puts the character in a free slot of `button`, leaving the slot it held anywhere else.
  void PlaceCharacterAt(MapSign* button);
  void LeaveSlots();
  std::vector<Ref<MapLevel>> levels_;
  int lastLevel_ = 0;
  static std::shared_ptr<IMapProgressManager> progress_;
};

}  // namespace bg
