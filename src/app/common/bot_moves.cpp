#include "app/common/bot_moves.h"

#include "game/board/live_board.h"
#include "game/core/settle.h"
#include "game/level/level_manager.h"

namespace bg {
namespace {

// What the look-ahead takes the refill to be: each piece that drops in gets a colour of its own that
// lines up with nothing. What the refill brings is unknown, so it neither scores nor clears.
class UnknownRefills final : public SettleDraws {
 public:
  bool Refill(int, PieceState& piece) override {
    piece = PieceState{};
    piece.colour = kFirstUnknown + (next_++ % kUnknownColours);
    return true;
  }
  bool Special(const std::vector<int>&, int&, ItemsTypes&) override { return false; }
  bool Stripe(int, ItemsTypes&) override { return false; }

 private:
  // Above the ordinary colours and clear of the colour bomb's and the ingredients'.
  static constexpr int kFirstUnknown = 100;
  static constexpr int kUnknownColours = kColorBombColor - kFirstUnknown;
  int next_ = 0;
};

// The look-ahead's own choices (which cell of a line becomes the special piece) come from a fixed
// generator, so every candidate is judged alike.
class FixedChoices final : public RandomSource {
 public:
  int Range(int lo, int hi) override { return hi > lo ? lo + random_.Below(hi - lo) : lo; }

 private:
  BotRandom random_{1};
};

int CountColour(const BoardState& b, int colour) {
  int n = 0;
  for (int i = 0; i < b.size(); ++i)
    if (b.cell(i).hasPiece && b.cell(i).piece.colour == colour && b.cell(i).piece.kind != ItemsTypes::INGREDIENT) ++n;
  return n;
}

// Rows from the top summed over the ingredients: how far down they have come.
int IngredientDepth(const BoardState& b) {
  int depth = 0;
  for (int i = 0; i < b.size(); ++i)
    if (b.cell(i).hasPiece && b.cell(i).piece.kind == ItemsTypes::INGREDIENT) depth += b.RowOf(i) + 1;
  return depth;
}

template <class Visit>
void ForEachSwap(const BoardState& b, Visit&& visit) {
  for (int row = 0; row < b.rows(); ++row)
    for (int col = 0; col < b.cols(); ++col) {
      if (col + 1 < b.cols()) visit(BotMove{col, row, 1, 0});
      if (row + 1 < b.rows()) visit(BotMove{col, row, 0, 1});
    }
}

bool Refused(const std::vector<BotMove>& refused, const BotMove& m) {
  for (const BotMove& r : refused)
    if (r == m || (r.col == m.col + m.dc && r.row == m.row + m.dr && r.dc == -m.dc && r.dr == -m.dr)) return true;
  return false;
}

}  // namespace

const char* ToString(BotStrategy s) {
  switch (s) {
    case BotStrategy::Hint: return "hint";
    case BotStrategy::Greedy: return "greedy";
    case BotStrategy::Goal: return "goal";
    case BotStrategy::Random: return "random";
  }
  return "?";
}

std::optional<BotStrategy> ParseBotStrategy(std::string_view name) {
  for (BotStrategy s : kBotStrategies)
    if (name == ToString(s)) return s;
  return std::nullopt;
}

BoardState SnapshotBoard(const LevelManager& lm) {
  const LiveBoard live(lm.board);
  BoardState b(live.cols(), live.rows());
  for (int row = 0; row < b.rows(); ++row)
    for (int col = 0; col < b.cols(); ++col) {
      CellState& c = *b.At(col, row);
      const Square* sq = lm.GetSquare(col, row, false);
      c.type = sq ? sq->type : SquareTypes::NONE;
      c.layers = sq ? static_cast<int>(sq->block.size()) : 0;
      c.hasPiece = live.Look(col, row, c.piece);
    }
  return b;
}

BotGoal GoalOf(const LevelManager& lm) {
  BotGoal g;
  g.target = lm.level.target;
  g.colours = lm.level.colorLimit;
  if (g.target == Target::COLLECT) {
    const GoalProgress p = lm.goalProgress();
    for (size_t i = 0; i < lm.level.collectItems.size(); ++i)
      if (lm.level.collectItems[i] != CollectItems::None && p.slotsLeft[i] > 0)
        g.collectColours.push_back(static_cast<int>(lm.level.collectItems[i]) - 1);
  }
  return g;
}

BotValue JudgeBotMove(const BoardState& board, const BotMove& m, const BotGoal& goal) {
  BoardState copy = board;
  FixedChoices random;
  UnknownRefills refills;
  SettleRules rules;
  rules.colours = goal.colours;
  rules.target = goal.target;
  const SettleResult r = PlayMove(copy, m.col, m.row, m.dc, m.dr, rules, random, &refills);
  BotValue v;
  v.kept = r.kept;
  v.score = r.score;
  if (!r.kept) return v;
  switch (goal.target) {
    case Target::SCORE: v.goal = r.score; break;
    case Target::BLOCKS: v.goal = r.layers; break;
    case Target::INGREDIENT:
      // One that left the board at the bottom went the whole way down.
      v.goal = IngredientDepth(copy) + r.ingredients * (board.rows() + 1) - IngredientDepth(board);
      break;
    case Target::COLLECT:
      for (int c : goal.collectColours) v.goal += CountColour(board, c) - CountColour(copy, c);
      break;
  }
  return v;
}

std::optional<BotMove> ChooseBotMove(BotStrategy s, const BoardState& board, const BotGoal& goal,
                                     const std::vector<BotMove>& refused, BotRandom& random) {
  std::vector<BotMove> best;
  double bestGoal = 0;
  int bestScore = 0;
  ForEachSwap(board, [&](const BotMove& m) {
    if (Refused(refused, m)) return;
    const BotValue v = JudgeBotMove(board, m, goal);
    if (!v.kept) return;
    // Random takes any kept swap; greedy the highest score; goal the most for the goal, then the
    // highest score. Ties are broken at random, so equal moves do not all lean to the top left.
    const double g = s == BotStrategy::Goal ? v.goal : 0;
    const int sc = s == BotStrategy::Random ? 0 : v.score;
    if (!best.empty() && (g < bestGoal || (g == bestGoal && sc < bestScore))) return;
    if (best.empty() || g > bestGoal || sc > bestScore) best.clear();
    bestGoal = g;
    bestScore = sc;
    best.push_back(m);
  });
  if (best.empty()) return std::nullopt;
  return best[static_cast<size_t>(random.Below(static_cast<int>(best.size())))];
}

}  // namespace bg
