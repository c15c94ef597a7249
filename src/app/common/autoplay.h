#pragma once
// Plays a level to its result in the headless game, each move chosen by one of the bots (by
// default the hint search's move) and made through the same touch input a player uses. A lost
// level takes no continue.
#include <cstdint>
#include <string>

#include "app/common/bot_moves.h"

namespace bg {

struct AutoplayResult {
  int level = 0;
  uint64_t seed = 0;
  bool won = false;
  // False when the run was cut short (the level did not start, or did not end within the cap);
  // `reason` says why. Such a run counts as lost.
  bool finished = false;
  int score = 0;
  int stars = 0;
  int moves = 0;  // moves the level took (those the game counted)
  LIMIT limitType = LIMIT::MOVES;
  int limit = 0;  // the level's moves or seconds at its first move
  int used = 0;   // of the level's limit: moves, or whole seconds on a timed level
  double gameSeconds = 0;
  double wallMs = 0;
  std::string reason;
};

struct AutoplayOptions {
  int level = 1;
  uint64_t seed = 1;
  BotStrategy strategy = BotStrategy::Hint;
  std::string prefsPath;         // empty: a fresh in-memory store
  double maxGameSeconds = 3600;  // a level that has not ended by then is cut short
  // The same move refused this many times in a row means the hint search and the swap disagree;
  // the run is cut short rather than dragging the same piece until the cap.
  int maxRefusedMoves = 20;
  // Game seconds the player looks at the board before each move of a timed level, while its clock
  // runs: a bot picks its move at once, a person does not.
  double thinkSeconds = 0;
  // The online save: the backend, the identity file, and the account to log in as on the map
  // before the level (empty: none). The run ends once the level's result has reached the backend.
  std::string backend;
  std::string identity;
  std::string login;
};

AutoplayResult Autoplay(const AutoplayOptions& options);

}  // namespace bg
