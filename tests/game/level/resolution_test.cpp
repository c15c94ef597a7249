// The settling cycle of a move: passes of destruction, gravity, refill and slides until the board
// is still; then stray pieces, the thriving spread, the praise word and handing the board back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/random.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::BoardFixture;

std::string LevelText(const std::string& header, const std::vector<std::string>& grid) {
  std::string s = header;
  for (const auto& r : grid) s += r + "\n";
  return s;
}

std::string Header(int cols, int rows, int mode = 0) {
  return "MODE " + std::to_string(mode) + "\nSIZE " + std::to_string(cols) + "/" + std::to_string(rows) +
         "\nLIMIT 0/30\nCOLOR LIMIT 5\nSTARS 100/200/300\n";
}

// Rows of tokens compared with a pattern in which "?" stands for any ordinary colour.
void ExpectBoard(const std::vector<std::string>& actual, const std::vector<std::string>& pattern) {
  ASSERT_EQ(actual.size(), pattern.size());
  for (size_t r = 0; r < actual.size(); ++r) {
    const auto a = testing::SplitBoard({actual[r]})[0], p = testing::SplitBoard({pattern[r]})[0];
    ASSERT_EQ(a.size(), p.size()) << "row " << r;
    for (size_t c = 0; c < a.size(); ++c) {
      if (p[c] == "?")
        EXPECT_TRUE(a[c].size() == 1 && a[c][0] >= '0' && a[c][0] <= '5')
            << "row " << r << " col " << c << ": " << a[c];
      else
        EXPECT_EQ(a[c], p[c]) << "row " << r << " col " << c;
    }
  }
}

// Starts a settling the way a move does: input blocked, then the cycle.
void Resolve(BoardFixture& f) {
  f.lm()->DragBlocked(true);
  f.lm()->FindMatches();
}

void ExpectRestingInCells(BoardFixture& f) {
  for (int row = 0; row < f.lm()->level.maxRows; ++row)
    for (int col = 0; col < f.lm()->level.maxCols; ++col)
      if (Item* it = f.ItemAt(col, row)) {
        EXPECT_EQ(it->square.get(), f.SquareAt(col, row));
        EXPECT_FALSE(it->falling);
        EXPECT_EQ(it->transform().position(), Item::RestPosition(f.SquareAt(col, row))) << col << "," << row;
      }
}

TEST(ResolutionCycle, RemovedPieceLetsTheColumnDropAndRefillsFromTheTop) {
  struct Case {
    const char* name;
    std::string level;
    std::vector<std::string> board;
    int col, row;  // the piece taken out
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"plain column",
       LevelText(Header(5, 5), std::vector<std::string>(5, "10 10 10 10 10")),
       {"0 1 2 3 4", "2 3 4 0 1", "4 0 1 2 3", "1 2 3 4 0", "3 4 0 1 2"},
       2,
       3,
       {"0 1 ? 3 4", "2 3 2 0 1", "4 0 4 2 3", "1 2 1 4 0", "3 4 0 1 2"}},
      {"column with a hole",
       LevelText(Header(3, 6), {"10 10 10", "10 10 10", "10 10 10", "10 00 10", "10 10 10", "10 10 10"}),
       {"0 1 2", "1 2 3", "2 3 4", "3 . 0", "4 0 1", "0 1 2"},
       1,
       5,
       {"0 ? 2", "1 1 3", "2 2 4", "3 - 0", "4 3 1", "0 0 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture f(c.level);
    f.SetBoard(c.board);
    Ref<Item> gone = f.ItemAt(c.col, c.row);
    f.lm()->resolution.destroyAnyway.push_back(gone.get());
    const double start = f.world().time.time;
    Resolve(f);
    EXPECT_TRUE(f.lm()->resolving());
    ASSERT_TRUE(f.game().Settle());
    // One pass: 0.1 before it, 0.2 after gravity, 0.2 after the falls start and 0.1 after the refill.
    EXPECT_GE(f.world().time.time - start, 0.6);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(f.lm()->DragBlocked());
    EXPECT_FALSE(f.lm()->resolving());
    EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
    ExpectBoard(f.Board(), c.after);
    ExpectRestingInCells(f);
  }
}

// Cells under a solid block get nothing from above: a neighbour slides in diagonally, and the
// cycle runs another pass to refill the cell that neighbour left.
TEST(ResolutionCycle, CellsUnderASolidBlockAreFilledBySlidesInAFurtherPass) {
  BoardFixture f(LevelText(Header(3, 4), {"10 14 10", "10 10 10", "10 10 10", "10 10 10"}));
  f.SetBoard({"0 . 2", "1 3 4", "2 4 0", "3 0 1"});
  Ref<Item> slider = f.ItemAt(0, 0);
  Ref<Item> right = f.ItemAt(2, 0);
  f.lm()->resolution.destroyAnyway.push_back(f.ItemAt(1, 3));
  const double start = f.world().time.time;
  Resolve(f);
  ASSERT_TRUE(f.game().Settle());
  // Down-right is tried first, column by column from the left, so the top-left piece takes the
  // cell before the top-right one is asked; the second pass skips the wait after gravity.
  ASSERT_TRUE(slider);
  EXPECT_EQ(f.ItemAt(1, 1), slider.get());
  EXPECT_EQ(f.ItemAt(2, 0), right.get());
  EXPECT_GE(f.world().time.time - start, 0.6 + 0.4);
  ExpectBoard(f.Board(), {"? - 2", "1 0 4", "2 3 0", "3 4 1"});
  ExpectRestingInCells(f);
  EXPECT_FALSE(f.lm()->DragBlocked());
}

TEST(ResolutionCycle, IngredientReachingTheLowestCellLeavesTheBoard) {
  struct Case {
    const char* name;
    std::vector<std::string> grid, board;
  };
  const Case cases[] = {
      {"bottom row", {"10 10 10", "10 10 10", "10 10 10", "10 10 10"}, {"0 1 2", "1 2 3", "2 i1 4", "3 - 0"}},
      {"above a hole", {"10 10 10", "10 10 10", "10 10 10", "10 00 10"}, {"0 1 2", "1 i1 3", "2 - 4", "3 . 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture f(LevelText(Header(3, 4, 2) + "COLLECT COUNT 1/0\nCOLLECT ITEMS 1/0\n", c.grid));
    f.SetBoard(c.board);
    f.lm()->level.ingrCountTarget = {0, 0};  // no new ingredients from the refill
    Ref<Item> ingredient = f.lm()->GetIngredients(0).at(0);
    Resolve(f);
    ASSERT_TRUE(f.game().Settle());
    EXPECT_FALSE(ingredient);
    EXPECT_TRUE(f.lm()->GetIngredients(0).empty());
    for (Square* exit : f.lm()->board.GetBottomRow()) EXPECT_NE(exit->item.get(), nullptr);
    ExpectRestingInCells(f);
  }
}

TEST(ResolutionCycle, ThrivingBlockSpreadsIntoOneOrdinaryNeighbour) {
  // A thriving block at (1, 2); neighbours are tried bottom, top, left, right.
  const std::string level = LevelText(Header(4, 4), {"10 10 10 10", "10 10 10 10", "10 17 10 10", "10 10 10 10"});
  struct Case {
    const char* name;
    std::vector<std::string> board;
    bool thrivingDestroyed;
    int col, row;  // the cell overgrown; -1 for none
  };
  const Case cases[] = {
      {"bottom first", {"0 1 2 3", "2 3 4 0", "4 . 1 2", "1 2 3 4"}, false, 1, 3},
      {"not over a special piece", {"0 1 2 3", "2 3 4 0", "4 . 1 2", "1 2v 3 4"}, false, 1, 1},
      {"not over a bomb or an ingredient", {"0 1 2 3", "2 i1 4 0", "4 . 1 2", "1 b 3 4"}, false, 0, 2},
      {"none after a thriving block was destroyed", {"0 1 2 3", "2 3 4 0", "4 . 1 2", "1 2 3 4"}, true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture f(level);
    f.SetBoard(c.board);
    f.lm()->resolution.thrivingBlockDestroyed = c.thrivingDestroyed;
    Ref<Item> victim = c.col >= 0 ? f.ItemAt(c.col, c.row) : nullptr;
    Resolve(f);
    ASSERT_TRUE(f.game().Settle());
    int thriving = 0;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) thriving += f.SquareAt(col, row)->type == SquareTypes::THRIVING;
    EXPECT_EQ(thriving, c.col >= 0 ? 2 : 1);
    EXPECT_FALSE(f.lm()->resolution.thrivingBlockDestroyed);
    if (c.col >= 0) {
      EXPECT_EQ(f.SquareAt(c.col, c.row)->type, SquareTypes::THRIVING);
      EXPECT_EQ(f.ItemAt(c.col, c.row), nullptr);
      f.game().RunFrame();
      EXPECT_FALSE(victim);
    }
  }
}

TEST(ResolutionCycle, StrayPieceIsRemovedAtTheEnd) {
  BoardFixture f(testing::PlainLevel(3, 3, 5));
  f.SetBoard({"0 1 2", "2 3 4", "4 0 1"});
  Ref<Item> stray = f.ItemAt(0, 0);
  Ref<Item> owner = f.ItemAt(2, 2);
  // An interrupted move left the piece believing it belongs to a cell that holds another.
  stray->square = f.SquareAt(2, 2);
  Resolve(f);
  ASSERT_TRUE(f.game().Settle());
  EXPECT_FALSE(stray);
  ASSERT_TRUE(owner);
  EXPECT_EQ(f.ItemAt(2, 2), owner.get());
}

// The board is sent away at once, its objects only at the end of the frame; the settling must
// end (and stop counting) with the first, since a level opened now builds its board at once.
TEST(ResolutionCycle, SettlingEndsTheMomentItsBoardIsSentAway) {
  const struct {
    const char* name;
    void (*leave)(BoardFixture&);
  } cases[] = {
      {"to the map", [](BoardFixture& f) { f.lm()->gameStatus(GameState::Map); }},
      {"to another level", [](BoardFixture& f) { f.game().session().OpenLevelDirect(BoardFixture::kLevel); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardFixture f(testing::PlainLevel(3, 3, 5));
    f.SetBoard({"0 1 2", "2 3 4", "4 0 1"});
    Resolve(f);
    f.game().RunSeconds(0.05);
    ASSERT_TRUE(f.lm()->resolving());
    c.leave(f);
    EXPECT_FALSE(f.lm()->resolving());
  }
}

// The settling runs on the board, but works through the controller: it must not outlive it.
TEST(ResolutionCycle, SettlingEndsWithTheController) {
  BoardFixture f(testing::PlainLevel(3, 3, 5));
  f.SetBoard({"0 1 2", "2 3 4", "4 0 1"});
  Ref<Item> queued = f.ItemAt(1, 1);
  f.lm()->resolution.destroyAnyway.push_back(queued.get());
  Resolve(f);
  f.game().RunSeconds(0.05);
  f.world().DestroyImmediate(f.lm()->gameObject());
  f.game().RunSeconds(1);
  EXPECT_TRUE(queued) << "the settling went on after its controller";
}

// Leaving a level while its board settles must not let that settling finish on the next board.
TEST(ResolutionCycle, SettlingEndsWithItsBoard) {
  const std::string level = LevelText(Header(4, 4), {"10 10 10 10", "10 10 10 10", "10 17 10 10", "10 10 10 10"});
  BoardFixture f(level);
  f.SetBoard({"0 1 2 3", "2 3 4 0", "4 . 1 2", "1 2 3 4"});
  f.lm()->resolution.destroyAnyway.push_back(f.ItemAt(3, 0));
  Resolve(f);
  f.game().RunSeconds(0.15);
  ASSERT_TRUE(f.lm()->resolving());
  f.game().session().OpenLevelDirect(BoardFixture::kLevel);
  ASSERT_TRUE(f.game().Settle());
  EXPECT_FALSE(f.lm()->resolving());
  int thriving = 0;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) thriving += f.SquareAt(col, row)->type == SquareTypes::THRIVING;
  EXPECT_EQ(thriving, 1) << "the old settling spread a thriving block on the new board";
}

// Praise words are scene objects; a test gives the controller its own.
std::vector<Ref<GameObject>> PraiseWords(BoardFixture& f) {
  std::vector<Ref<GameObject>> words;
  for (const char* name : {"Sweet", "Great", "Super"}) {
    GameObject* g = f.world().CreateGameObject(name);
    g->SetActive(false);
    words.push_back(g);
  }
  f.lm()->resolution.gratzWords = words;
  return words;
}

int ActiveWords(const std::vector<Ref<GameObject>>& words) {
  return static_cast<int>(
      std::count_if(words.begin(), words.end(), [](const Ref<GameObject>& w) { return w && w->activeSelf(); }));
}

TEST(ResolutionMatches, OneLineIsOnePassWithoutPraise) {
  BoardFixture f(testing::PlainLevel(5, 5, 5));
  const auto words = PraiseWords(f);
  // Dragging (2, 3) up puts a 1 between the two in row 2.
  f.SetBoard({"0 1 2 3 4", "2 3 4 0 1", "1 1 0 2 3", "4 2 1 4 0", "3 4 0 1 2"});
  f.Swap(2, 3, 0, -1);
  ASSERT_TRUE(f.game().Settle());
  EXPECT_EQ(ActiveWords(words), 0);
  EXPECT_FALSE(f.lm()->DragBlocked());
  // Row 2 lost its line; what fell and what came in leaves no line behind.
  EXPECT_TRUE(f.lm()->GetMatches(FindSeparating::NONE, 3).empty());
  ExpectRestingInCells(f);
}

TEST(ResolutionMatches, ChainOfThreePassesShowsOnePraiseWord) {
  BoardFixture f(testing::PlainLevel(5, 6, 5));
  const auto words = PraiseWords(f);
  // Pass 1 clears the 0s of the bottom row; the 1 dropping into column 2 completes the 1s of
  // columns 2-4; their removal drops the 2s of columns 0-2 into a line.
  f.SetBoard({"3 4 0 3 4", "4 0 3 4 0", "0 3 4 0 3", "3 4 2 3 4", "2 2 1 0 3", "0 0 0 1 1"});
  ASSERT_EQ(f.lm()->GetMatches(FindSeparating::NONE, 3).size(), 1u);
  Resolve(f);
  ASSERT_TRUE(f.game().Settle());
  EXPECT_EQ(ActiveWords(words), 1);
}

// Random board shapes with holes, cages, jelly, solid, thriving and steel blocks, some with
// ingredients: after every settling the board is still and whole.
std::string RandomLevel(RandomGenerator& g) {
  const int cols = g.Range(3, 10), rows = g.Range(3, 10);
  const bool ingredients = g.Range(0, 3) == 0;
  std::string s = std::string("MODE ") + (ingredients ? "2" : "0") + "\nSIZE " + std::to_string(cols) + "/" +
                  std::to_string(rows) + "\nLIMIT 0/40\nCOLOR LIMIT " + std::to_string(g.Range(4, 7)) +
                  "\nSTARS 100/200/300\n" + (ingredients ? "COLLECT COUNT 2/1\nCOLLECT ITEMS 1/2\n" : "");
  const char* cells[] = {"10", "10", "10", "10", "10", "10", "00", "14", "17", "13", "20", "50", "16"};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) s += std::string(c ? " " : "") + cells[g.Range(0, 13)];
    s += "\n";
  }
  return s;
}

// The first swap of two ordinary pieces, neither caged, that makes a line.
bool SwapThatMakesALine(BoardFixture& f) {
  LevelManager* lm = f.lm();
  for (int row = 0; row < lm->level.maxRows; ++row)
    for (int col = 0; col < lm->level.maxCols; ++col)
      for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
        Item* a = f.ItemAt(col, row);
        Item* b = f.ItemAt(col + dc, row + dr);
        if (!a || !b || a->currentType != ItemsTypes::NONE || b->currentType != ItemsTypes::NONE) continue;
        if (!a->square->CanGoOut() || !b->square->CanGoOut()) continue;
        std::swap(a->COLOR, b->COLOR);
        const bool line = !lm->GetMatches(FindSeparating::NONE, 3).empty();
        std::swap(a->COLOR, b->COLOR);
        if (!line) continue;
        f.Swap(col, row, dc, dr);
        return true;
      }
  return false;
}

// An empty cell that gravity, the refill or a slide would have filled.
bool CouldBeFed(LevelManager& lm, const Square& s) {
  if (!s.IsHaveSolidAbove()) return true;
  for (int dc : {-1, 1})
    if (Square* up = lm.GetSquare(s.col + dc, s.row - 1, false); up && up->item) return true;
  for (int r = s.row - 1; r >= 0; --r) {
    const Square* up = lm.GetSquare(s.col, r, false);
    if (!up->IsNone()) return static_cast<bool>(up->item);
  }
  return false;
}

TEST(ResolutionRandomBoards, EverySettlingLeavesAStillWholeBoard) {
  RandomGenerator gen(99);
  for (int level = 0; level < 40; ++level) {
    const std::string text = RandomLevel(gen);
    SCOPED_TRACE(text);
    BoardFixture f(text, 1 + static_cast<uint64_t>(level));
    LevelManager* lm = f.lm();
    for (int move = 0; move < 15 && lm->gameStatus() == GameState::Playing; ++move) {
      if (!SwapThatMakesALine(f)) {
        f.game().RunSeconds(3);  // no move left: the board is reshuffled
        continue;
      }
      ASSERT_TRUE(f.game().Settle()) << "move " << move;
      f.game().RunFrame();  // destroyed objects leave at the end of the frame
      if (lm->gameStatus() != GameState::Playing) break;
      SCOPED_TRACE("after move " + std::to_string(move));
      ASSERT_FALSE(lm->DragBlocked());
      ASSERT_TRUE(lm->GetMatches(FindSeparating::NONE, 3).empty());
      size_t inCells = 0;
      for (int row = 0; row < lm->level.maxRows; ++row)
        for (int col = 0; col < lm->level.maxCols; ++col) {
          Square* s = f.SquareAt(col, row);
          Item* it = s->item.get();
          if (!it) {
            ASSERT_FALSE(s->CanGoInto() && CouldBeFed(*lm, *s)) << "empty cell " << col << "," << row;
            continue;
          }
          ++inCells;
          ASSERT_EQ(it->square.get(), s);
          ASSERT_FALSE(it->falling || it->destroying);
          ASSERT_EQ(it->transform().position(), Item::RestPosition(s));
        }
      ASSERT_EQ(lm->AllItemsInScene().size(), inCells) << "pieces outside the cells";
      for (Square* exit : lm->board.GetBottomRow())
        ASSERT_FALSE(exit->item && exit->item->currentType == ItemsTypes::INGREDIENT);
    }
  }
}

}  // namespace
}  // namespace bg
