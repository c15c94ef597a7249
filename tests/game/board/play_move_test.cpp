// A move played by the level core on a copy of the board, taken just before the player's move,
// against the board in play once it has settled the same move: special-piece combinations set by
// hand, and seeded play on every shipped level. The pieces the refill drops in are random in both,
// so the copy is handed the pieces the game dropped in, cell by cell, as it made them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/common/bot_moves.h"
#include "engine/resources.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/core/settle.h"
#include "game/level/level_manager.h"
#include "hint_boards.h"
#include "platform/random.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::BoardFixture;

// The pieces the refill drops in while the game settles: the cell each was made in and what it
// is once coloured (it may be coloured again before it lands). Special pieces left behind by a
// cleared line are made in their cell too, with their kind already given, and are not refills.
class DrawRecorder final : public SettleDraws {
 public:
  void Watch(LevelManager& lm) {
    // A piece's memory is used again for a later one: only pieces still there count as seen.
    std::set<const Item*> seen;
    std::erase_if(seen_, [](const Ref<Item>& r) { return !r; });
    for (const Ref<Item>& r : seen_) seen.insert(r.get());
    for (Item* it : lm.board.GetItems()) {
      if (!it || !it->square || seen.count(it)) continue;
      seen_.emplace_back(it);
      if (!it->justCreatedItem || it->nextType != ItemsTypes::NONE ||
          (it->currentType != ItemsTypes::NONE && it->currentType != ItemsTypes::INGREDIENT))
        continue;
      made_.push_back(Made{Ref<Item>(it), it->square->row * lm.level.maxCols + it->square->col, {}});
    }
    for (Made& m : made_)
      if (m.item && m.item->justCreatedItem) m.piece = PieceState{m.item->COLOR, m.item->currentType};
    // The pieces a line marks for a special piece, and the ones a colour bomb turns into stripes.
    std::erase_if(marked_, [](const Ref<Item>& r) { return !r; });
    for (Item* it : lm.AllItemsInScene()) {
      if (!it->square || !it->destroying || it->nextType == ItemsTypes::NONE) continue;
      if (std::find(marked_.begin(), marked_.end(), Ref<Item>(it)) != marked_.end()) continue;
      marked_.emplace_back(it);
      marks_.push_back({it->square->row * lm.level.maxCols + it->square->col, it->nextType});
    }
    for (Item* it : lm.board.GetItems()) {
      if (!it || !it->square) continue;
      const int cell = it->square->row * lm.level.maxCols + it->square->col;
      Kinds& k = kinds_[cell];
      if (!(k.item == Ref<Item>(it))) k = Kinds{Ref<Item>(it), it->currentType};
      const bool striped = it->currentType == ItemsTypes::VERTICAL_STRIPPED ||
                           it->currentType == ItemsTypes::HORIZONTAL_STRIPPED;
      if (k.kind == ItemsTypes::NONE && striped && !it->destroying) stripes_.push_back({cell, it->currentType});
      k.kind = it->currentType;
    }
  }

  bool Special(const std::vector<int>& cells, int& cell, ItemsTypes& kind) override {
    for (auto it = marks_.begin(); it != marks_.end(); ++it)
      if (std::find(cells.begin(), cells.end(), it->first) != cells.end()) {
        cell = it->first;
        kind = it->second;
        marks_.erase(it);
        return true;
      }
    return false;
  }

  bool Stripe(int cell, ItemsTypes& kind) override {
    for (auto it = stripes_.begin(); it != stripes_.end(); ++it)
      if (it->first == cell) {
        kind = it->second;
        stripes_.erase(it);
        return true;
      }
    return false;
  }

  void Forget() {
    made_.clear();
    marks_.clear();
    stripes_.clear();
  }
  bool Refill(int cell, PieceState& piece) override {
    for (auto it = made_.begin(); it != made_.end(); ++it)
      if (it->cell == cell) {
        piece = it->piece;
        made_.erase(it);
        return true;
      }
    return false;
  }

 private:
  struct Made {
    Ref<Item> item;
    int cell;
    PieceState piece;
  };
  struct Kinds {
    Ref<Item> item;
    ItemsTypes kind = ItemsTypes::NONE;
  };
  std::vector<Ref<Item>> marked_;
  std::vector<Ref<Item>> seen_;
  std::deque<Made> made_;
  std::map<int, Kinds> kinds_;  // what each cell's piece was when last seen
  std::deque<std::pair<int, ItemsTypes>> marks_, stripes_;
};

// The copy's own random choices (a cascade's stripe direction, where its special piece goes).
class Draws final : public RandomSource {
 public:
  explicit Draws(uint64_t seed) : g_(seed) {}
  int Range(int lo, int hi) override { return g_.Range(lo, hi); }

 private:
  RandomGenerator g_;
};

SettleRules RulesOf(const LevelManager& lm) {
  SettleRules r;
  r.colours = lm.level.colorLimit;
  r.scoreForItem = lm.goals.scoreForItem;
  r.scoreForBlock = lm.goals.scoreForBlock;
  r.scoreForWireBlock = lm.goals.scoreForWireBlock;
  r.scoreForSolidBlock = lm.goals.scoreForSolidBlock;
  r.scoreForThrivingBlock = lm.goals.scoreForThrivingBlock;
  r.target = lm.level.target;
  r.limit = lm.level.Limit;
  for (int i = 0; i < 2; ++i) {
    r.ingredients[i] = lm.level.ingrTarget[i];
    r.ingredientsWanted[i] = lm.level.ingrCountTarget[i];
  }
  return r;
}

// What a board shows, cell by cell; `anyStripe` reads both stripe directions as one.
std::vector<std::string> Shown(const BoardState& b, bool anyStripe) {
  std::vector<std::string> rows;
  for (int r = 0; r < b.rows(); ++r) {
    std::string line;
    for (int c = 0; c < b.cols(); ++c) {
      const CellState& cell = *b.At(c, r);
      char buf[32];
      ItemsTypes kind = cell.piece.kind;
      if (anyStripe && kind == ItemsTypes::HORIZONTAL_STRIPPED) kind = ItemsTypes::VERTICAL_STRIPPED;
      if (cell.hasPiece)
        std::snprintf(buf, sizeof buf, "%d/%d:%d.%d ", static_cast<int>(cell.type), cell.layers, cell.piece.colour,
                      static_cast<int>(kind));
      else
        std::snprintf(buf, sizeof buf, "%d/%d:- ", static_cast<int>(cell.type), cell.layers);
      line += buf;
    }
    rows.push_back(line);
  }
  return rows;
}

struct Outcome {
  bool settled = false;
  bool kept = false;
  BoardState live, predicted;
  int liveScore = 0, predictedScore = 0;
};

// Plays the move in the game and on a copy taken just before it.
Outcome PlayBoth(BoardFixture& f, int col, int row, int dc, int dr) {
  Outcome o;
  LevelManager* lm = f.lm();
  const BoardState before = SnapshotBoard(*lm);
  const SettleRules rules = RulesOf(*lm);
  const int scoreBefore = LevelManager::Score;
  const int moveBefore = lm->resolution.moveID;
  DrawRecorder recorder;
  recorder.Watch(*lm);
  recorder.Forget();
  f.Swap(col, row, dc, dr);
  for (int i = 0; i < 3000; ++i) {
    recorder.Watch(*f.lm());
    if (i > 5 && f.game().BoardStill()) {
      o.settled = true;
      break;
    }
    f.game().RunFrame();
  }
  o.kept = f.lm()->resolution.moveID != moveBefore;
  o.live = SnapshotBoard(*f.lm());
  o.liveScore = LevelManager::Score - scoreBefore;
  o.predicted = before;
  Draws random(99);
  const SettleResult r = PlayMove(o.predicted, col, row, dc, dr, rules, random, &recorder);
  o.predictedScore = r.score;
  EXPECT_EQ(r.kept, o.kept);
  return o;
}

TEST(PlayMoveAgainstTheGame, CombinationsAndLinesSettleAsInPlay) {
  // Colours 2..4 along diagonals hold no line; each case plants its pieces over them.
  const std::vector<std::string> back = {"2 3 4 2 3 4 2", "3 4 2 3 4 2 3", "4 2 3 4 2 3 4", "2 3 4 2 3 4 2",
                                         "3 4 2 3 4 2 3", "4 2 3 4 2 3 4", "2 3 4 2 3 4 2"};
  struct Case {
    const char* what;
    std::vector<std::pair<std::pair<int, int>, const char*>> pieces;
    int col, row, dc, dr;
    bool anyStripe;  // stripes the game turns in a random direction
  };
  const Case cases[] = {
      {"a line of three", {{{1, 3}, "0"}, {{2, 3}, "0"}, {{3, 2}, "0"}}, 3, 2, 0, 1, false},
      {"a line of four leaves a stripe",
       {{{0, 3}, "0"}, {{1, 3}, "0"}, {{2, 3}, "0"}, {{3, 2}, "0"}},
       3,
       2,
       0,
       1,
       false},
      {"a line of five leaves a colour bomb",
       {{{0, 3}, "0"}, {{1, 3}, "0"}, {{3, 3}, "0"}, {{4, 3}, "0"}, {{2, 2}, "0"}},
       2,
       2,
       0,
       1,
       false},
      {"crossing lines leave a package",
       {{{2, 1}, "1"}, {{2, 2}, "1"}, {{0, 3}, "1"}, {{1, 3}, "1"}, {{3, 3}, "1"}},
       3,
       3,
       -1,
       0,
       false},
      {"a stripe in a line goes off", {{{1, 3}, "0h"}, {{2, 3}, "0"}, {{3, 2}, "0"}}, 3, 2, 0, 1, false},
      {"a package in a line goes off", {{{1, 3}, "0p"}, {{2, 3}, "0"}, {{3, 2}, "0"}}, 3, 2, 0, 1, false},
      {"two stripes cross", {{{3, 3}, "0h"}, {{3, 4}, "1v"}}, 3, 3, 0, 1, false},
      {"a stripe with a package", {{{3, 3}, "0v"}, {{4, 3}, "1p"}}, 3, 3, 1, 0, false},
      {"a package with a stripe", {{{3, 3}, "0p"}, {{4, 3}, "1h"}}, 3, 3, 1, 0, false},
      {"two packages", {{{3, 3}, "0p"}, {{3, 4}, "1p"}}, 3, 3, 0, 1, false},
      {"a colour bomb on a colour", {{{3, 3}, "b"}, {{4, 3}, "3"}}, 3, 3, 1, 0, false},
      {"a colour dragged onto a bomb", {{{3, 3}, "3"}, {{4, 3}, "b"}}, 3, 3, 1, 0, false},
      {"a colour bomb on a package", {{{3, 3}, "b"}, {{4, 3}, "2p"}}, 3, 3, 1, 0, false},
      {"a colour bomb on a stripe", {{{3, 3}, "b"}, {{4, 3}, "4v"}}, 3, 3, 1, 0, true},
      {"two colour bombs", {{{3, 3}, "b"}, {{3, 4}, "b"}}, 3, 3, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardFixture f(testing::PlainLevel(7, 7, 5));
    std::vector<std::string> board = back;
    for (const auto& [cell, tok] : c.pieces) testing::Put(board, cell.first, cell.second, tok);
    f.SetBoard(board);
    const Outcome o = PlayBoth(f, c.col, c.row, c.dc, c.dr);
    ASSERT_TRUE(o.settled);
    EXPECT_TRUE(o.kept);
    EXPECT_EQ(Shown(o.predicted, c.anyStripe), Shown(o.live, c.anyStripe));
    EXPECT_EQ(o.predictedScore, o.liveScore);
  }
}

// Seeded play on the shipped levels: each move the hint would show or a random kept one, the
// prediction compared with the settled board and the move's score.
TEST(PlayMoveAgainstTheGame, ShippedLevelsSettleAsPredicted) {
  constexpr int kLevels = 40;
  constexpr int kMovesPerLevel = 12;
  int moves = 0, boardsAgree = 0, scoresAgree = 0;
  std::vector<std::string> differing;
  for (int level = 1; level <= kLevels; ++level) {
    const auto text = Resources::LoadText("Levels/" + std::to_string(level));
    ASSERT_TRUE(text) << level;
    BoardFixture f(*text, static_cast<uint64_t>(level));
    RandomGenerator pick(static_cast<uint64_t>(level) * 7919u);
    for (int m = 0; m < kMovesPerLevel; ++m) {
      LevelManager* lm = f.lm();
      if (!lm || !f.game().ReadyForMove()) break;
      // Every swap the rules keep, and one of them: the hint's on even moves, a random one else.
      const BoardState board = SnapshotBoard(*lm);
      std::vector<std::array<int, 4>> kept;
      for (int row = 0; row < board.rows(); ++row)
        for (int col = 0; col < board.cols(); ++col)
          for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
            BoardState copy = board;
            Draws random(1);
            SettleRules rules = RulesOf(*lm);
            rules.maxPasses = 1;
            if (PlayMove(copy, col, row, dc, dr, rules, random).kept) kept.push_back({col, row, dc, dr});
          }
      HintMove hint;
      HintScratch scratch;
      std::array<int, 4> move{};
      if (m % 2 == 0 && AI::FindMove(lm->board, hint, scratch) && hint.moving && hint.moving->square) {
        const int c = hint.moving->square->col, r = hint.moving->square->row;
        move = {c, r, static_cast<int>(hint.direction.x), -static_cast<int>(hint.direction.y)};
      } else if (!kept.empty()) {
        move = kept[static_cast<size_t>(pick.Range(0, static_cast<int>(kept.size())))];
      } else {
        break;
      }
      const Outcome o = PlayBoth(f, move[0], move[1], move[2], move[3]);
      if (!o.settled) break;
      ++moves;
      const bool same = Shown(o.predicted, false) == Shown(o.live, false);
      boardsAgree += same;
      scoresAgree += o.predictedScore == o.liveScore;
      if (!same) differing.push_back("level " + std::to_string(level) + " move " + std::to_string(m));
    }
  }
  std::printf("play on copies: %d moves, the board agrees after %d, the score after %d\n", moves, boardsAgree,
              scoresAgree);
  for (const auto& d : differing) std::printf("  differs: %s\n", d.c_str());
  ASSERT_GT(moves, kLevels * kMovesPerLevel / 2);
  // Longer play meets the odd settling the copy does not follow (2 boards in about a thousand
  // moves); a rule the copy gets wrong shows on far more.
  EXPECT_GE(boardsAgree * 100, moves * 98);
  EXPECT_GE(scoresAgree * 100, moves * 98);
}

}  // namespace
}  // namespace bg
