#pragma once
// The moves of the playtesting bots. Each looks at the board in play as a copy and picks one swap:
// `hint` the hint search's move (as autoplay plays), `greedy` the swap that scores most in its own
// settling, `goal` the swap that does most for the level's goal, `random` any swap the board keeps.
// The look-ahead settles each candidate on a copy of the board with the level's rules; the pieces
// that would drop in are left unknown (the player cannot see them either), so a move is judged on
// what it is sure to do.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/core/board_state.h"
#include "game/core/types.h"

namespace bg {

class LevelManager;

enum class BotStrategy { Hint, Greedy, Goal, Random };

inline constexpr BotStrategy kBotStrategies[] = {BotStrategy::Hint, BotStrategy::Greedy, BotStrategy::Goal,
                                                 BotStrategy::Random};

const char* ToString(BotStrategy s);
std::optional<BotStrategy> ParseBotStrategy(std::string_view name);

// One swap: the piece at (col, row) toward its neighbour (dc, dr) away, row + 1 being down.
struct BotMove {
  int col = 0, row = 0, dc = 0, dr = 0;
  bool operator==(const BotMove&) const = default;
};

// What the bot knows of the level beyond the board: its goal and what is left of it.
struct BotGoal {
  Target target = Target::SCORE;
  int colours = 5;
  std::vector<int> collectColours;  // colours still to collect (COLLECT)
};

// The board in play as a plain value: cells, layers and pieces.
BoardState SnapshotBoard(const LevelManager& lm);
BotGoal GoalOf(const LevelManager& lm);

// The bot's own generator, seeded per game, so its choices never draw on the game's.
class BotRandom {
 public:
  explicit BotRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// The swap a look-ahead strategy (`greedy`, `goal`, `random`) makes on `board`, leaving out those in
// `refused` (swaps the game turned down on this board); nothing when the board keeps no swap.
std::optional<BotMove> ChooseBotMove(BotStrategy s, const BoardState& board, const BotGoal& goal,
                                     const std::vector<BotMove>& refused, BotRandom& random);

// How much a swap does for the goal, settled on a copy (`goal`'s measure; `greedy` takes the score).
// Exposed for the tests, which hold it to hand-made boards.
struct BotValue {
  bool kept = false;
  int score = 0;
  double goal = 0;
};
BotValue JudgeBotMove(const BoardState& board, const BotMove& m, const BotGoal& goal);

}  // namespace bg
