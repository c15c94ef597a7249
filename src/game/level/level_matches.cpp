// PROVISIONAL: replaced by the match detection implementation.
#include "game/level/level_manager.h"

namespace bg {
std::vector<std::vector<Item*>> LevelManager::GetMatches(FindSeparating, int) { return {}; }
}  // namespace bg
