// Special pieces and destruction: what striped pieces, packages and colour bombs take when they go
// off, alone, in chains and in every swapped combination; the obstacles they hit; where new special
// pieces appear; the pooled explosion, the time badge and the end-of-level bonus bomb.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/board_art.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::Art;
using testing::BoardFixture;
using testing::ListenTo;
using testing::PlainLevel;
using testing::Played;
using testing::RunFor;
using testing::RunUntil;
using testing::Snapshot;
using testing::Taken;

const std::vector<std::string> kSounds = {"strippedExplosion",     "destroyPackage", "explosion",     "colorBombExpl",
                                          "appearStipedColorBomb", "appearPackage",  "block_destroy", "destroy"};

std::string Level(const std::vector<std::string>& grid, const char* limit = "LIMIT 0/30") {
  std::string s = "MODE 0\nSIZE " + std::to_string(testing::SplitBoard({grid[0]})[0].size()) + "/" +
                  std::to_string(grid.size()) + "\n" + limit + "\nCOLOR LIMIT 5\nSTARS 100/200/300\n";
  for (const auto& r : grid) s += r + "\n";
  return s;
}

// A board on which a test sets its pieces, and everything it needs to watch them go.
class SpecialsTest : public ::testing::Test {
 protected:
  explicit SpecialsTest(const std::string& level = PlainLevel(7, 7, 5)) : f(level) {
    ListenTo(kSounds);
    f.lm()->blinking.blinkTimer = 1e9f;  // no idle blink over the pieces a test watches
  }
  // Sets the board and lets the new pieces finish their appear animation, as pieces in play have.
  void Set(const std::vector<std::string>& rows) {
    f.game().Settle();
    f.SetBoard(Art(rows));
    RunFor(f, 0.3);
    f.game().audio().TakeSounds();
    score0 = LevelManager::Score;
  }
  // Drags a piece onto its neighbour and plays to the frame in which the swap is decided.
  void SwapAndDecide(int col, int row, int dc, int dr) {
    Ref<Item> a = f.ItemAt(col, row);
    Ref<Square> from = f.SquareAt(col, row);
    f.Swap(col, row, dc, dr);
    ASSERT_TRUE(RunUntil(f, [&] { return !a || a->destroying || a->square != from; }));
  }
  int ScoredPieces() const { return (LevelManager::Score - score0) / f.lm()->goals.scoreForItem; }

  BoardFixture f;
  int score0 = 0;
};

std::string Rows(const std::vector<std::string>& rows) {
  std::string s;
  for (const auto& r : rows) s += "\n" + r;
  return s;
}

#define EXPECT_TAKEN(snapshot, ...) EXPECT_EQ(Rows(Taken(snapshot)), Rows(std::vector<std::string>{__VA_ARGS__}))

// ---- one special piece going off

struct StripeCase {
  struct Cell {
    int col, row;
  };
  const char* name;
  std::vector<std::string> board;
  Cell stripe;
  std::vector<std::string> taken;
  Cell block1, block2;  // the two blocks on its line
  float flashRotation;
  friend void PrintTo(const StripeCase& c, std::ostream* os) { *os << c.name; }
};

// Each case on a board of its own: a stripe's line leaves holes and spent blocks behind.
class StripeObstacles : public SpecialsTest, public ::testing::WithParamInterface<StripeCase> {
 protected:
  // Solid blocks at (0,3) and (3,0), thriving blocks at (2,3) and (3,2): each sits between a colour
  // bomb and an ingredient on the line, so only the stripe itself can reach it.
  StripeObstacles()
      : SpecialsTest(
            Level({"10 10 10 14 10 10 10", "10 10 10 10 10 10 10", "10 10 10 17 10 10 10", "14 10 17 10 10 10 10",
                   "10 10 10 10 10 10 10", "10 10 10 10 10 10 10", "10 10 10 10 10 10 10"})) {}
};

TEST_P(StripeObstacles, TakesItsLineButBombsAndIngredientsAndHitsTheBlocksOnIt) {
  const StripeCase& c = GetParam();
  Set(c.board);
  const auto before = Snapshot(f);
  f.lm()->resolution.thrivingBlockDestroyed = false;
  f.ItemAt(c.stripe.col, c.stripe.row)->DestroyItem(true, "", false);
  EXPECT_TAKEN(before, c.taken[0], c.taken[1], c.taken[2], c.taken[3], c.taken[4], c.taken[5], c.taken[6]);
  // Every solid and thriving block the line crosses is hit, though no destroyed piece touches it.
  EXPECT_EQ(f.SquareAt(c.block1.col, c.block1.row)->type, SquareTypes::EMPTY);
  EXPECT_EQ(f.SquareAt(c.block2.col, c.block2.row)->type, SquareTypes::EMPTY);
  EXPECT_TRUE(f.lm()->resolution.thrivingBlockDestroyed);
  EXPECT_EQ(LevelManager::Score - score0,
            3 * f.lm()->goals.scoreForItem + f.lm()->goals.scoreForSolidBlock + f.lm()->goals.scoreForThrivingBlock);
  EXPECT_TRUE(Played(f, "strippedExplosion"));
  // The flash lies along the line: turned for a column.
  GameObject* flash = f.world().Find("Stripes");
  ASSERT_NE(flash, nullptr);
  EXPECT_FLOAT_EQ(flash->transform().rotation(), c.flashRotation);
  // It covers its line from the first cell to the last, whichever cell the stripe was in.
  const float cell = (f.CellCenter(1, 0) - f.CellCenter(0, 0)).x;
  const Vector3 middle = f.CellCenter(3, 3);
  EXPECT_NEAR(flash->transform().localScale.x, 7 * cell, 1e-3f);
  const Vector3 at = flash->transform().position();
  EXPECT_NEAR(c.flashRotation == 0 ? at.x : at.y, c.flashRotation == 0 ? middle.x : middle.y, 1e-3f);
  RunFor(f, 1.1);
  EXPECT_EQ(f.world().Find("Stripes"), nullptr);  // gone after its second
}

const StripeCase kStripeLines[] = {
    {"Row",
     {"x x x x x x x", "x x x x x x x", "x x x x x x x", "x b x i1 x 0h x", "x x x x x x x", "x x x x x x x",
      "x x x x x x x"},
     {5, 3},
     {". . . - . . .", ". . . . . . .", ". . . - . . .", "- . - . x x x", ". . . . . . .", ". . . . . . .",
      ". . . . . . ."},
     {0, 3},
     {2, 3},
     0.0f},
    {"Column",
     {"x x x x x x x", "x x x b x x x", "x x x x x x x", "x x x i1 x x x", "x x x x x x x", "x x x 4v x x x",
      "x x x x x x x"},
     {3, 5},
     {". . . - . . .", ". . . . . . .", ". . . - . . .", "- . - . . . .", ". . . x . . .", ". . . x . . .",
      ". . . x . . ."},
     {3, 0},
     {3, 2},
     90.0f},
};
INSTANTIATE_TEST_SUITE_P(RowAndColumn, StripeObstacles, ::testing::ValuesIn(kStripeLines),
                         [](const ::testing::TestParamInfo<StripeCase>& c) { return std::string(c.param.name); });

class BlastObstacles : public SpecialsTest {
 protected:
  // Row 3: jelly, double jelly, a cage over a piece, steel, the stripe, a solid block, a piece.
  BlastObstacles()
      : SpecialsTest(
            Level({"10 10 10 10 10 10 10", "10 10 10 10 10 10 10", "10 10 10 10 10 10 10", "20 50 13 16 10 14 10",
                   "10 10 10 10 10 10 10", "10 10 10 10 10 10 10", "10 10 10 10 10 10 10"})) {}
};

TEST_F(BlastObstacles, JellyCagesAndBlocksOnTheLineTakeOneHitEach) {
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x 0h x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  const int jelly = f.lm()->level.TargetBlocks();
  const auto before = Snapshot(f);
  f.ItemAt(4, 3)->DestroyItem(true, "", false);
  EXPECT_TAKEN(before, ". . . . . . .", ". . . . . . .", ". . . . . . .", "x x x - x - x", ". . . . . . .",
               ". . . . . . .", ". . . . . . .");
  RunFor(f, 0.5);  // a destroyed piece damages its cell once its exit has played
  std::vector<SquareTypes> row;
  for (int c = 0; c < 7; ++c) row.push_back(f.SquareAt(c, 3)->type);
  const std::vector<SquareTypes> expected = {SquareTypes::EMPTY,         SquareTypes::BLOCK, SquareTypes::EMPTY,
                                             SquareTypes::UNDESTROYABLE, SquareTypes::EMPTY, SquareTypes::EMPTY,
                                             SquareTypes::EMPTY};
  EXPECT_EQ(row, expected);
  // One layer off each jelly: the single one is gone, the double one keeps its lower layer.
  EXPECT_EQ(f.lm()->level.TargetBlocks(), jelly - 2);
  EXPECT_TRUE(Played(f, "block_destroy"));
}

TEST_F(SpecialsTest, PackageTakesItsBlockATenthOfASecondLater) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int col, row;
    std::vector<std::string> taken;
    int pieces;
  };
  const Case cases[] = {
      {"middle",
       {"x x x x x x x", "x x x x x x x", "x x x b x x x", "x x x 0p x x x", "x x x x i1 x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       3,
       {". . . . . . .", ". . . . . . .", ". . x . x . .", ". . x x x . .", ". . x x . . .", ". . . . . . .",
        ". . . . . . ."},
       7},
      // The clamped lookups repeat the edge cells: each piece still goes once.
      {"corner",
       {"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x 4p"},
       6,
       6,
       {". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . x x",
        ". . . . . x x"},
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.board);
    Item* package = f.ItemAt(c.col, c.row);
    const int color = package->COLOR;
    const auto before = Snapshot(f);
    package->DestroyItem(true, "", false);
    RunFor(f, 0.06);
    EXPECT_EQ(ScoredPieces(), 0);  // the package scores when it goes off
    EXPECT_EQ(f.world().Find("Firework"), nullptr);
    RunFor(f, 0.06);
    EXPECT_TAKEN(before, c.taken[0], c.taken[1], c.taken[2], c.taken[3], c.taken[4], c.taken[5], c.taken[6]);
    EXPECT_EQ(ScoredPieces(), c.pieces);
    GameObject* firework = f.world().Find("Firework");
    ASSERT_NE(firework, nullptr);
    EXPECT_EQ(firework->GetComponent<SpriteRenderer>()->color, f.lm()->goals.scoresColors[color]);
    const auto sounds = f.game().audio().TakeSounds();
    EXPECT_EQ(std::set<std::string>(sounds.begin(), sounds.end()).count("destroyPackage"), 1u);
    EXPECT_EQ(std::set<std::string>(sounds.begin(), sounds.end()).count("explosion"), 1u);
    RunFor(f, 1.0);
    EXPECT_EQ(f.world().Find("Firework"), nullptr);
  }
}

// The controller is not part of the board and may go first; a package already on its way out
// still sets off its firework without the controller's colours.
TEST_F(SpecialsTest, PackageGoingOffOutlivesTheLevelController) {
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 0p x x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  f.ItemAt(3, 3)->DestroyItem(true, "", false);
  RunFor(f, 0.05);
  ASSERT_EQ(f.world().Find("Firework"), nullptr);
  f.world().DestroyImmediate(f.lm()->gameObject());
  for (int i = 0; i < 10; ++i) f.game().RunFrame();
  EXPECT_NE(f.world().Find("Firework"), nullptr);
}

TEST_F(SpecialsTest, ChainReactionsTakeEveryPieceOnce) {
  // The row stripe sets off a column stripe in its row, whose column reaches a package, and a
  // second row stripe of the same row, which finds its row already going.
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x 0h x 4h x 0v x", "x x x x x x x", "x x x x x 4p x",
       "x x x x x x x"});
  const auto before = Snapshot(f);
  f.ItemAt(1, 3)->DestroyItem(true, "", false);
  EXPECT_TAKEN(before, ". . . . . x .", ". . . . . x .", ". . . . . x .", "x x x x x x x", ". . . . . x .",
               ". . . . . x .", ". . . . . x .");
  RunFor(f, 0.12);
  EXPECT_TAKEN(before, ". . . . . x .", ". . . . . x .", ". . . . . x .", "x x x x x x x", ". . . . x x x",
               ". . . . x x x", ". . . . x x x");
  EXPECT_EQ(ScoredPieces(), 7 + 6 + 6);  // the row, the rest of the column, the rest of the block
  // Everything taken leaves the board once its exit has played.
  ASSERT_TRUE(RunUntil(f, [&] { return f.lm()->IsAllDestoyFinished(); }));
}

// ---- combinations

TEST_F(SpecialsTest, ColourBombSwappedWithAPieceActsOnAllOfItsColour) {
  struct Case {
    const char* name;
    const char* partner;  // the piece next to the bomb
    bool dragBomb;        // the bomb is the dragged piece
    ItemsTypes becomes;   // what the colour's pieces turn into (NONE: they are destroyed)
  };
  const Case cases[] = {
      {"ordinary, bomb dragged", "0", true, ItemsTypes::NONE},
      {"ordinary, piece dragged", "0", false, ItemsTypes::NONE},
      {"striped", "0v", true, ItemsTypes::VERTICAL_STRIPPED},
      {"package", "0p", false, ItemsTypes::PACKAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = c.partner;
    Set({"0 x x x x x x", "x x x x 0 x x", "x x b " + p + " x x x", "x 4 x x x x 4", "x x x x x x x", "x x x x x 0 x",
         "4 x x x x x x"});
    Ref<Item> bomb = f.ItemAt(2, 2);
    std::vector<Ref<Item>> colour, others;
    for (Item* it : f.lm()->board.GetItems())
      if (it->currentType != ItemsTypes::BOMB) (it->COLOR == 0 ? colour : others).emplace_back(it);
    ASSERT_EQ(colour.size(), 4u);
    if (c.dragBomb)
      SwapAndDecide(2, 2, 1, 0);
    else
      SwapAndDecide(3, 2, -1, 0);
    EXPECT_TRUE(!bomb || bomb->destroying);
    for (const auto& it : others) EXPECT_TRUE(it && !it->destroying);
    if (c.becomes == ItemsTypes::NONE) {
      for (const auto& it : colour) EXPECT_TRUE(!it || it->destroying);
      EXPECT_EQ(ScoredPieces(), 4);  // the bomb itself scores nothing
      EXPECT_TRUE(Played(f, "colorBombExpl"));
    } else {
      // The pieces turn special in place and stay until something else takes them.
      std::set<ItemsTypes> kinds;
      for (const auto& it : colour) {
        ASSERT_TRUE(it && !it->destroying);
        kinds.insert(it->currentType);
        if (c.becomes == ItemsTypes::PACKAGE)
          EXPECT_EQ(it->currentType, ItemsTypes::PACKAGE);
        else
          EXPECT_TRUE(it->currentType == ItemsTypes::VERTICAL_STRIPPED ||
                      it->currentType == ItemsTypes::HORIZONTAL_STRIPPED);
      }
      EXPECT_EQ(ScoredPieces(), 0);
      EXPECT_TRUE(Played(f, c.becomes == ItemsTypes::PACKAGE ? "appearPackage" : "appearStipedColorBomb"));
    }
    EXPECT_NE(f.world().Find("ColorBombBurst"), nullptr);
    ASSERT_TRUE(f.game().Settle());
  }
}

TEST_F(SpecialsTest, StripedWithStripedMakesACrossThroughTheTargetCell) {
  for (auto [a, b] : {std::pair{"0h", "4v"}, std::pair{"0v", "4v"}, std::pair{"0h", "4h"}}) {
    SCOPED_TRACE(std::string(a) + " onto " + b);
    Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x " + std::string(a) + " " + b + " x x x",
         "x x x x x x x", "x x x x x x x", "x x x x x x x"});
    const auto before = Snapshot(f);
    SwapAndDecide(2, 3, 1, 0);
    // The partner lost its stripe: only the dragged piece's row and column go.
    EXPECT_TAKEN(before, ". . . x . . .", ". . . x . . .", ". . . x . . .", "x x x x x x x", ". . . x . . .",
                 ". . . x . . .", ". . . x . . .");
    EXPECT_EQ(ScoredPieces(), 13);
    ASSERT_TRUE(f.game().Settle());
  }
}

TEST_F(SpecialsTest, PackageSwappedWithAStripeOrAPackage) {
  const std::vector<std::string> crossing = {". . x x x . .", ". . x x x . .", "x x x x x x x", "x x x x x x x",
                                             "x x x x x x x", ". . x x x . .", ". . x x x . ."};
  const std::vector<std::string> fiveByFive = {". . . . . . .", ". x x x x x .", ". x x x x x .", ". x x x x x .",
                                               ". x x x x x .", ". x x x x x .", ". . . . . . ."};
  struct Case {
    const char* name;
    const char* row;  // row 3; the swap always leaves the partner or the package in (3,3)
    int col, dc;
    const std::vector<std::string>& taken;
    int pieces;
  };
  const Case cases[] = {
      // Each piece of the package's block turns striped, so three rows and three columns go.
      {"stripe dragged onto a package", "x x x 4h 0p x x", 3, 1, crossing, 33},
      {"package dragged onto a stripe", "x x x 4h 0p x x", 4, -1, crossing, 33},
      {"two packages", "x x x 0p 4p x x", 3, 1, fiveByFive, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", c.row, "x x x x x x x", "x x x x x x x", "x x x x x x x"});
    const auto before = Snapshot(f);
    SwapAndDecide(c.col, 3, c.dc, 0);
    RunFor(f, 0.15);
    EXPECT_TAKEN(before, c.taken[0], c.taken[1], c.taken[2], c.taken[3], c.taken[4], c.taken[5], c.taken[6]);
    EXPECT_EQ(ScoredPieces(), c.pieces);
    ASSERT_TRUE(f.game().Settle());
  }
}

TEST(DoubleColourBomb, ClearsTheBoardColumnByColumnFromTheTargetOutward) {
  BoardFixture f(PlainLevel(9, 5, 5));
  f.lm()->blinking.blinkTimer = 1e9f;
  f.SetBoard(
      Art({"x x x x x x x x x", "x x x x x x x x x", "x x b b x x x x x", "x x x x x x x x x", "x x x x x x x x x"}));
  RunFor(f, 0.3);
  std::vector<std::vector<Ref<Item>>> columns(9);
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 5; ++r)
      if (r != 2 || (c != 2 && c != 3)) columns[c].emplace_back(f.ItemAt(c, r));
  auto cleared = [&](int c) {
    for (const auto& it : columns[c])
      if (it && !it->destroying) return false;
    return true;
  };
  Ref<Item> dragged = f.ItemAt(3, 2);
  f.Swap(3, 2, -1, 0);  // the dragged bomb lands in column 2
  ASSERT_TRUE(RunUntil(f, [&] { return !dragged || dragged->destroying; }));
  const double start = f.world().time.time;
  std::vector<double> at(9, -1);
  ASSERT_TRUE(RunUntil(f, [&] {
    for (int c = 0; c < 9; ++c)
      if (at[c] < 0 && cleared(c)) at[c] = f.world().time.time - start;
    for (double t : at)
      if (t < 0) return false;
    return true;
  }));
  // Column 2 and column 1 at once, then one column further each way every 0.3 s.
  const double expected[9] = {0.3, 0, 0, 0.3, 0.6, 0.9, 1.2, 1.5, 1.8};
  for (int c = 0; c < 9; ++c) EXPECT_NEAR(at[c], expected[c], 0.04) << "column " << c;
  EXPECT_TRUE(f.lm()->DragBlocked());
  ASSERT_TRUE(f.game().Settle());
  EXPECT_EQ(f.lm()->resolution.moveID, 1);
}

// ---- how special pieces come to be

TEST_F(SpecialsTest, NewSpecialPiecesStandWhereTheLinesSay) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int col, row, dc, dr;
    int atCol, atRow;  // where the new piece stands
    ItemsTypes kind;
    const char* sound;
  };
  const Case cases[] = {
      {"row of four",
       {"x x x x x x x", "x x x x x x x", "0 0 4 0 x x x", "x x 0 x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       2,
       3,
       0,
       -1,
       2,
       2,
       ItemsTypes::VERTICAL_STRIPPED,
       "appearStipedColorBomb"},
      {"partner's row of four",
       {"x x x x x x x", "x x x x x x x", "0 0 4 0 x x x", "x x 0 x x x x", "x x x x x x x", "x x x x x x x",
        "x x x x x x x"},
       2,
       2,
       0,
       1,
       2,
       2,
       ItemsTypes::VERTICAL_STRIPPED,
       "appearStipedColorBomb"},
      {"L shape",
       {"x x x x x x x", "x x x x x x x", "x x x 0 x x x", "x x x 0 x x x", "x x x 4 0 0 x", "x x x 0 x x x",
        "x x x x x x x"},
       3,
       5,
       0,
       -1,
       3,
       4,
       ItemsTypes::PACKAGE,
       "appearPackage"},
      {"T shape",
       {"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 0 x x x", "x x 0 4 0 x x", "x x x 0 x x x",
        "x x x 0 x x x"},
       3,
       3,
       0,
       1,
       3,
       4,
       ItemsTypes::PACKAGE,
       "appearPackage"},
      {"row of five",
       {"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 0 x x x", "0 0 0 4 0 x x", "x x x x x x x",
        "x x x x x x x"},
       3,
       3,
       0,
       1,
       3,
       4,
       ItemsTypes::BOMB,
       "appearStipedColorBomb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.board);
    const int color = 0;
    SwapAndDecide(c.col, c.row, c.dc, c.dr);
    Square* cell = f.SquareAt(c.atCol, c.atRow);
    // The marked piece goes with its line; the new one takes its cell before anything falls into it.
    ASSERT_TRUE(RunUntil(
        f, [&] { return cell->item && !cell->item->destroying && cell->item->currentType == c.kind; }, 1.5))
        << ::testing::PrintToString(f.Board());
    Item* made = cell->item.get();
    EXPECT_EQ(made->COLOR, c.kind == ItemsTypes::BOMB ? kColorBombColor : color);
    EXPECT_FALSE(made->falling);
    EXPECT_EQ(made->nextType, ItemsTypes::NONE);
    EXPECT_TRUE(Played(f, c.sound));
    GameObject* glow = f.world().Find("SpecialAppear");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->transform().position().xy(), cell->transform().position().xy());
    ASSERT_TRUE(f.game().Settle());
  }
}

TEST_F(SpecialsTest, ChangingTheKindFromOutsideConvertsThePiece) {
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 4 x x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  Item* it = f.ItemAt(3, 3);
  it->debugType = ItemsTypes::PACKAGE;
  RunFor(f, 0.05);
  EXPECT_EQ(it->currentType, ItemsTypes::PACKAGE);
  EXPECT_EQ(it->sprRenderer->sprite, it->packageItems[4]);
  EXPECT_TRUE(Played(f, "appearPackage"));
}

// ---- how a piece leaves

TEST_F(SpecialsTest, OrdinaryPieceLeavesWithThePooledExplosionBoundToIt) {
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 4 x x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  Ref<Item> it = f.ItemAt(3, 3);
  it->DestroyItem(true, "", true);
  EXPECT_EQ(f.ItemAt(3, 3), nullptr);  // the cell lets go at once
  EXPECT_EQ(it->square.get(), f.SquareAt(3, 3));
  Ref<GameObject> expl;
  for (auto& e : f.lm()->templates.itemExplPool())
    if (e && e->GetComponent<ItemAnimEvents>()->item == it.get()) expl = e;
  ASSERT_TRUE(expl);
  EXPECT_EQ(expl->transform().localScale.x, 0.5f);
  EXPECT_EQ(expl->transform().position().xy(), it->transform().position().xy());
  EXPECT_EQ(expl->GetComponent<Animator>()->GetInteger("color"), 4);
  EXPECT_TRUE(Played(f, "destroy"));
  EXPECT_NE(f.world().Find("Replace"), nullptr);
  // It waits for the explosion to end, then goes.
  RunFor(f, 0.1);
  ASSERT_TRUE(it);
  ASSERT_TRUE(RunUntil(
      f, [&] { return !it; }, 1));
  RunFor(f, 1.0);
  EXPECT_EQ(f.world().Find("Replace"), nullptr);
}

TEST_F(SpecialsTest, WithThePoolUsedUpAPieceStillLeavesOnItsOwnAnimation) {
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 4 x x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  while (f.lm()->GetExplFromPool()) {
  }
  Ref<Item> it = f.ItemAt(3, 3);
  it->DestroyItem(true, "", false);
  ASSERT_TRUE(RunUntil(
      f, [&] { return !it; }, 1));
}

TEST_F(SpecialsTest, SmoothDestroyFadesWithoutScoreOrDamage) {
  Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 4 x x x", "x x x x x x x", "x x x x x x x",
       "x x x x x x x"});
  Ref<Item> it = f.ItemAt(3, 3);
  it->SmoothDestroy();
  EXPECT_EQ(f.ItemAt(3, 3), nullptr);
  EXPECT_FALSE(it->destroying);
  RunFor(f, 0.9);
  EXPECT_TRUE(it);
  RunFor(f, 0.2);
  EXPECT_FALSE(it);
  EXPECT_EQ(ScoredPieces(), 0);
}

class TimeLevel : public SpecialsTest {
 protected:
  TimeLevel() : SpecialsTest(Level(std::vector<std::string>(7, "10 10 10 10 10 10 10"), "LIMIT 1/60")) {}
};

TEST_F(TimeLevel, BadgedPieceGivesFiveSecondsOnlyDuringPlay) {
  for (bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "bonus");
    Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x 4 x x x", "x x x x x x x", "x x x x x x x",
         "x x x x x x x"});
    Item* it = f.ItemAt(3, 3);
    GameObject* badge = f.world().Instantiate("Prefabs/5sec");
    badge->name = "5sec";
    badge->SetParent(it->gameObject());
    Ref<GameObject> badgeRef = badge;
    const GameState state = f.lm()->flow.GameStatus;
    if (!playing) f.lm()->flow.GameStatus = GameState::PreWinAnimations;
    const int limit = f.lm()->level.Limit;
    it->DestroyItem(true, "", false);
    EXPECT_EQ(f.lm()->level.Limit, limit + (playing ? 5 : 0));
    f.lm()->flow.GameStatus = state;
    // The badge flies off on its own and is gone after its second.
    ASSERT_TRUE(badgeRef);
    EXPECT_EQ(badgeRef->parent(), nullptr);
    RunFor(f, 1.05);
    EXPECT_FALSE(badgeRef);
  }
}

TEST_F(SpecialsTest, LeftoverColourBombTakesARandomColourOnlyInTheBonus) {
  for (bool bonus : {false, true}) {
    SCOPED_TRACE(bonus ? "bonus" : "playing");
    Set({"x x x x x x x", "x x x x x x x", "x x x x x x x", "x x x b x x x", "x x x x x x x", "x 4 x x x 0 x",
         "x x x x x x x"});
    const auto before = Snapshot(f);
    const GameState state = f.lm()->flow.GameStatus;
    if (bonus) f.lm()->flow.GameStatus = GameState::PreWinAnimations;
    f.ItemAt(3, 3)->DestroyItem(true, "", false);
    f.lm()->flow.GameStatus = state;
    std::set<int> taken, kept;
    for (const auto& row : before)
      for (const auto& it : row) {
        if (!it || it->currentType == ItemsTypes::BOMB) continue;
        (it->destroying ? taken : kept).insert(it->COLOR);
      }
    if (!bonus) {
      EXPECT_TRUE(taken.empty());
    } else {
      // Every piece of exactly one ordinary colour.
      ASSERT_EQ(taken.size(), 1u);
      EXPECT_EQ(kept.count(*taken.begin()), 0u);
      EXPECT_TRUE(Played(f, "colorBombExpl"));
    }
    RunFor(f, 0.5);
  }
}

}  // namespace
}  // namespace bg
