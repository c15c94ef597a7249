#pragma once
// The online save's side of the game flow: pushing the player's progress and save to the game
// backend and fetching a level's leaderboard. Both need a player logged in through the social
// login; without one the calls are written to the log and nothing is sent.
#include "engine/event.h"

namespace bg {

class GameDataManager {
 public:
  // Whether a player is logged in through the social login. The game has no social login yet,
  // so this stays false and every request below stops at its log line.
  static bool LoggedIn();

  // Scores and stars per level, after a won level.
  static void SaveUserProgress();
  // Gems and boosts, after they changed.
  static void SaveUserSave();
  // Friends' results on the level in "OpenLevel".
  static void GetLeadboardOnLevel();

  // Raised by the synchronisation for the player to choose: the server's data and the device's
  // differ, or a newly logged-in account has nothing on the server yet.
  static Event<> DataConflict;
  static Event<> ContinueOrBeginFromStart;
};

}  // namespace bg
