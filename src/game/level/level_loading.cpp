// Choosing the level and reading its file.
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/levels_map.h"

namespace bg {

bool LevelManager::LoadLevel() {
  int n = PlayerPrefs::GetInt(PrefKeys::OpenLevel, 0);
  if (n == 0) n = 1;
  flow.currentLevel = n;
  return level.LoadDataFromLocal(flow.currentLevel);
}

int LevelManager::getLastLevelIndex() {
  // The map's level points name the levels that exist, but the map may already show places for
  // levels whose files are still to come: the last level is the last one on the map that can be
  // played. Without a map in the scene, the shipped level files count (numbered from 1 without gaps).
  if (const bg::LevelsMap* map = bg::LevelsMap::_instance) return map->FindLastLevel();
  int last = 0;
  while (last < 100000 && Resources::Resolve("Levels/" + std::to_string(last + 1))) ++last;
  return last;
}

void LevelManager::MenuPlayEvent() { OnMenuPlay.Invoke(); }

}  // namespace bg
