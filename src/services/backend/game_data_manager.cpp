#include "services/backend/game_data_manager.h"

#include <string>

#include "engine/log.h"

namespace bg {
namespace {

// Until the social login signs a player in there is no account to sync with: every request stops
// here, and says so, so a missing upload is never a silent one.
bool RequirePlayer(const char* what) {
  if (GameDataManager::LoggedIn()) return true;
  Debug::Log(std::string("GameDataManager: no logged-in player, ") + what + " skipped");
  return false;
}

}  // namespace

Event<> GameDataManager::DataConflict;
Event<> GameDataManager::ContinueOrBeginFromStart;

bool GameDataManager::LoggedIn() { return false; }

void GameDataManager::SaveUserProgress() { RequirePlayer("progress upload"); }

void GameDataManager::SaveUserSave() { RequirePlayer("save upload"); }

void GameDataManager::GetLeadboardOnLevel() { RequirePlayer("leaderboard request"); }

}  // namespace bg
