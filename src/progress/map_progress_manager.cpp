/*
 * Stores each level's stars as one integer in PlayerPrefs, with loading, saving and clearing all
 * going through GetLevelKey to reach the same entry.
 */
#include "progress/map_progress_manager.h"

#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"

namespace bg {

std::string PreferencesMapProgressManager::GetLevelKey(int number) { return PrefKeys::LevelStars(number); }

int PreferencesMapProgressManager::LoadLevelStarsCount(int level) { return PlayerPrefs::GetInt(GetLevelKey(level), 0); }

// On a throw the caller must not treat the stars as stored.
void PreferencesMapProgressManager::SaveLevelStarsCount(int level, int starsCount) {
  if (!PlayerPrefs::TrySetInt(GetLevelKey(level), starsCount))
    throw MapProgressError("Could not store preference value");
}

void PreferencesMapProgressManager::ClearLevelProgress(int level) { PlayerPrefs::DeleteKey(GetLevelKey(level)); }

}  // namespace bg
