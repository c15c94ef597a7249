// The player's swap: picking a piece up, the drag threshold and direction, the exchange that is
// kept or slides back, what a kept swap costs, and the striped marks of a line of four.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/world.h"
#include "game/board/board_art.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::Art;
using testing::BoardFixture;
using testing::ListenTo;
using testing::PlainLevel;
using testing::Played;
using testing::RunUntil;

// One cell step in world units, and the world point of a cell.
float CellStep(BoardFixture& f) { return (f.CellCenter(1, 0) - f.CellCenter(0, 0)).x; }

// Picks up the piece at (col, row), moves the finger half a cell right, which starts the exchange
// with the right neighbour, and lifts it, all without the time moving on.
void DragHalfACellRightAndLetGo(BoardFixture& f, int col, int row) {
  const Vector3 p = f.CellCenter(col, row);
  const Vector3 to = p + Vector3(CellStep(f) * 0.5f, 0, 0);
  f.game().PressAt(p);
  f.game().RunFrame();
  f.game().MoveTo(to);
  f.game().RunFrame();
  f.game().ReleaseAt(to);
}

struct SwapResult {
  bool accepted = false;
  int movesSpent = 0;
  int moveIdDelta = 0;
  bool wrongMatch = false;
};

// Drags the piece at (col, row) one cell toward (dc, dr) and plays until the swap is decided.
SwapResult SwapAndDecide(BoardFixture& f, int col, int row, int dc, int dr) {
  LevelManager* lm = f.lm();
  const int limit = lm->level.Limit, moveID = lm->resolution.moveID;
  Ref<Item> a = f.ItemAt(col, row);
  Ref<Square> from = f.SquareAt(col, row);
  f.game().audio().TakeSounds();
  f.Swap(col, row, dc, dr);
  EXPECT_TRUE(RunUntil(f, [&] { return !a || a->destroying || a->square != from || !lm->DragBlocked(); }));
  SwapResult r;
  r.accepted = !a || a->destroying || a->square != from;
  r.movesSpent = limit - lm->level.Limit;
  r.moveIdDelta = lm->resolution.moveID - moveID;
  r.wrongMatch = Played(f, "wrongMatch");
  return r;
}

class SwapMoveTest : public ::testing::Test {
 protected:
  SwapMoveTest() : f(PlainLevel(6, 6, 5)) {
    ListenTo({"wrongMatch"});
    if (!InitScript::Instance) f.world().CreateGameObject("InitScript")->AddComponent<InitScript>();
    f.lm()->blinking.blinkTimer = 1e9f;  // no idle blink over the pieces a test watches
  }
  BoardFixture f;
};

TEST_F(SwapMoveTest, WhichSwapsAreKept) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int col, row, dc, dr;
    bool hand;
    bool accepted;
  };
  const Case cases[] = {
      {"two ordinary pieces without a line",
       {"x x x x x x", "x x x x x x", "x x 0 4 x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       2,
       2,
       1,
       0,
       false,
       false},
      {"two ordinary pieces making a line",
       {"x x x x x x", "x x x x x x", "0 0 4 0 x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       3,
       2,
       -1,
       0,
       false,
       true},
      {"a colour bomb with any ordinary piece",
       {"x x x x x x", "x x x x x x", "x x b 4 x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       2,
       2,
       1,
       0,
       false,
       true},
      {"two special pieces",
       {"x x x x x x", "x x x x x x", "x x 0v 4p x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       2,
       2,
       1,
       0,
       false,
       true},
      {"a special piece with an ordinary one, no line",
       {"x x x x x x", "x x x x x x", "x x 0h 4 x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       3,
       2,
       -1,
       0,
       false,
       false},
      {"a special piece with an ordinary one making a line",
       {"x x x x x x", "x x x x x x", "4 4 0h 4 x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       3,
       2,
       -1,
       0,
       false,
       true},
      {"an ingredient with a striped piece, no line",
       {"x x x x x x", "x x x x x x", "x x i1 0v x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       2,
       2,
       1,
       0,
       false,
       false},
      {"an ingredient with a colour bomb",
       {"x x x x x x", "x x x x x x", "x x i1 b x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       3,
       2,
       -1,
       0,
       false,
       false},
      {"an ingredient moved by a real line",
       {"x x x x x x", "x x x x x x", "0 0 i1 0 x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       2,
       2,
       1,
       0,
       false,
       true},
      {"two ordinary pieces with the hand boost",
       {"x x x x x x", "x x x x x x", "x x 0 4 x x", "x x x x x x", "x x x x x x", "x x x x x x"},
       2,
       2,
       1,
       0,
       true,
       true},
  };
  GameObject* handObj = f.world().CreateGameObject("HandBoost");
  auto* hand = handObj->AddComponent<BoostIcon>();
  hand->type = BoostType::Hand;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.game().Settle();
    f.SetBoard(Art(c.board));
    PlayerPrefs::SetInt("Hand", 3);
    if (c.hand) f.lm()->ActivatedBoost(hand);
    const SwapResult r = SwapAndDecide(f, c.col, c.row, c.dc, c.dr);
    EXPECT_EQ(r.accepted, c.accepted);
    EXPECT_EQ(r.wrongMatch, !c.accepted);
    const bool paid = c.accepted && !c.hand;
    EXPECT_EQ(r.movesSpent, paid ? 1 : 0);
    EXPECT_EQ(r.moveIdDelta, paid ? 1 : 0);
    if (c.hand) {
      EXPECT_EQ(f.lm()->ActivatedBoost()->type, BoostType::None);
      EXPECT_EQ(PlayerPrefs::GetInt("Hand"), 2);
    }
    f.lm()->ActivatedBoost(nullptr);
  }
}

TEST_F(SwapMoveTest, RejectedSwapSlidesBackAndFreesTheBoard) {
  f.SetBoard(Art({"x x x x x x", "x x x x x x", "x x 0 4 x x", "x x x x x x", "x x x x x x", "x x x x x x"}));
  const auto before = f.Board();
  Ref<Item> a = f.ItemAt(2, 2), b = f.ItemAt(3, 2);
  DragHalfACellRightAndLetGo(f, 2, 2);
  ASSERT_TRUE(f.lm()->DragBlocked());
  const double start = f.world().time.time;
  float nearestToPartner = 1e9f;
  double end = 0;
  ASSERT_TRUE(RunUntil(f, [&] {
    nearestToPartner = std::min(nearestToPartner, (a->transform().position() - f.CellCenter(3, 2)).xy().magnitude());
    end = f.world().time.time;
    return !f.lm()->DragBlocked();
  }));
  // 0.2 s across and 0.2 s back, stepped by the 0.02 s physics steps.
  EXPECT_GE(end - start, 0.4 - 1e-6);
  EXPECT_LE(end - start, 0.4 + 0.04);
  EXPECT_LT(nearestToPartner, 0.05f);  // it did reach the other cell before coming back
  EXPECT_EQ(f.Board(), before);
  EXPECT_EQ(a->square.get(), f.SquareAt(2, 2));
  EXPECT_EQ(b->square.get(), f.SquareAt(3, 2));
  EXPECT_LT(Vector3::Distance(a->transform().position(), Item::RestPosition(f.SquareAt(2, 2))), 1e-3f);
  EXPECT_LT(Vector3::Distance(b->transform().position(), Item::RestPosition(f.SquareAt(3, 2))), 1e-3f);
  EXPECT_FALSE(a->dragThis);
  EXPECT_EQ(a->switchDirection, Vector3{});
}

// The controller lives on an object of its own, apart from the board: should it go while two
// pieces are being exchanged, the exchange gives up instead of deciding with it.
TEST_F(SwapMoveTest, SwapUnderWayOutlivesTheLevelController) {
  f.SetBoard(Art({"x x x x x x", "x x x x x x", "x x 0 4 x x", "x x x x x x", "x x x x x x", "x x x x x x"}));
  Ref<Item> a = f.ItemAt(2, 2), b = f.ItemAt(3, 2);
  DragHalfACellRightAndLetGo(f, 2, 2);
  ASSERT_TRUE(f.lm()->DragBlocked());
  f.world().DestroyImmediate(f.lm()->gameObject());
  for (int i = 0; i < 60; ++i) f.game().RunFrame();
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->dragThis);
  EXPECT_EQ(a->switchDirection, Vector3{});
}

TEST_F(SwapMoveTest, DragThresholdAndDirection) {
  struct Case {
    const char* name;
    float dx, dy;  // finger motion in world units
    int partnerCol, partnerRow;
    Vector3 direction;
  };
  const Case cases[] = {
      {"right", 0.12f, 0.02f, 3, 2, {-1, 0, 0}},
      {"left", -0.12f, 0.03f, 1, 2, {1, 0, 0}},
      {"up", 0.02f, 0.12f, 2, 1, {0, -1, 0}},
      {"down", -0.05f, -0.12f, 2, 3, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.game().Settle();
    f.SetBoard(Art({"x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x"}));
    Item* a = f.ItemAt(2, 2);
    const Vector3 p = f.CellCenter(2, 2);
    f.game().PressAt(p);
    f.game().RunFrame();
    ASSERT_TRUE(a->dragThis);
    // Not beyond 0.1 world units: the drag goes on and nothing is decided.
    f.game().MoveTo(p + Vector3(c.dx, c.dy, 0) * (0.095f / Vector3(c.dx, c.dy, 0).magnitude()));
    f.game().RunFrame();
    EXPECT_EQ(a->switchDirection, Vector3{});
    EXPECT_FALSE(f.lm()->DragBlocked());
    f.game().MoveTo(p + Vector3(c.dx, c.dy, 0));
    f.game().RunFrame();
    EXPECT_EQ(a->switchDirection, c.direction);
    EXPECT_EQ(a->neighborSquare().get(), f.SquareAt(c.partnerCol, c.partnerRow));
    EXPECT_TRUE(f.lm()->DragBlocked());
    f.game().ReleaseAt(p + Vector3(c.dx, c.dy, 0));
    f.game().Settle();
  }
}

TEST_F(SwapMoveTest, DragOffTheBoardIsDroppedSilently) {
  f.SetBoard(Art({"x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x", "x x x x x x"}));
  const auto before = f.Board();
  Item* corner = f.ItemAt(0, 0);
  const Vector3 p = f.CellCenter(0, 0);
  f.game().PressAt(p);
  f.game().RunFrame();
  f.game().MoveTo(p + Vector3(-0.3f, 0, 0));
  f.game().RunFrame();
  EXPECT_FALSE(corner->dragThis);  // the drag ended; a new press is needed
  EXPECT_FALSE(f.lm()->DragBlocked());
  // Moving on, still held, does not start anything either.
  f.game().MoveTo(p + Vector3(CellStep(f), 0, 0));
  f.game().RunFrame();
  f.game().ReleaseAt(p);
  f.game().RunFrame();
  EXPECT_FALSE(f.lm()->DragBlocked());
  EXPECT_EQ(f.Board(), before);
}

TEST(SwapCages, CagedPiecesNeverExchange) {
  // Row 2, column 2 is caged; a line of zeros would form either way if a swap went through.
  std::string level = "MODE 0\nSIZE 5/5\nLIMIT 0/30\nCOLOR LIMIT 5\nSTARS 100/200/300\n";
  for (int r = 0; r < 5; ++r) level += r == 2 ? "10 10 13 10 10\n" : "10 10 10 10 10\n";
  BoardFixture f(level);
  f.SetBoard(Art({"x x x x x", "x x 0 x x", "0 0 4 0 x", "x x 0 x x", "x x x x x"}));
  const auto before = f.Board();
  const int moves = f.lm()->level.Limit;
  // From the cage: the caged piece cannot be picked up.
  f.game().PressAt(f.CellCenter(2, 2));
  f.game().RunFrame();
  EXPECT_FALSE(f.ItemAt(2, 2)->dragThis);
  f.game().ReleaseAt(f.CellCenter(2, 2));
  f.game().RunFrame();
  for (auto [c, r, dc, dr] :
       {std::tuple{2, 2, 1, 0}, std::tuple{3, 2, -1, 0}, std::tuple{2, 1, 0, 1}, std::tuple{2, 3, 0, -1}}) {
    f.Swap(c, r, dc, dr);
    EXPECT_FALSE(f.lm()->DragBlocked()) << c << "," << r;
    f.game().Settle();
  }
  EXPECT_EQ(f.Board(), before);
  EXPECT_EQ(f.lm()->level.Limit, moves);
}

TEST_F(SwapMoveTest, LineOfFourMarksTheSwappedPieceByDragDirection) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int col, row, dc, dr;
    bool partnerMarked;  // the line is the partner's, not the dragged piece's
    ItemsTypes mark;
  };
  const Case cases[] = {
      // The dragged 0 completes a row of four moving sideways, then a column of four moving down.
      {"row, horizontal drag",
       {"x x x x x x", "x x x x x x", "0 0 0 4 0 x", "x x x x x x", "x x x x x x", "x x x x x x"},
       4,
       2,
       -1,
       0,
       false,
       ItemsTypes::HORIZONTAL_STRIPPED},
      {"column, vertical drag",
       {"x x 0 x x x", "x x 4 x x x", "x x 0 x x x", "x x 0 x x x", "x x 0 x x x", "x x x x x x"},
       2,
       0,
       0,
       1,
       false,
       ItemsTypes::VERTICAL_STRIPPED},
      // A horizontal drag that completes a column of four: the stripe follows the drag.
      {"column, horizontal drag",
       {"x x 0 x x x", "x x 0 x x x", "x 0 4 x x x", "x x 0 x x x", "x x x x x x", "x x x x x x"},
       1,
       2,
       1,
       0,
       false,
       ItemsTypes::HORIZONTAL_STRIPPED},
      // Dragging the 4 up lets the 0 above drop into a column of four: the partner is marked.
      {"partner's column",
       {"x x 0 x x x", "x x 4 x x x", "x x 0 x x x", "x x 0 x x x", "x x 0 x x x", "x x x x x x"},
       2,
       1,
       0,
       -1,
       true,
       ItemsTypes::VERTICAL_STRIPPED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.game().Settle();
    f.SetBoard(Art(c.board));
    Ref<Item> a = f.ItemAt(c.col, c.row);
    Ref<Item> b = f.ItemAt(c.col + c.dc, c.row + c.dr);
    Ref<Square> from = a->square;
    f.Swap(c.col, c.row, c.dc, c.dr);
    ASSERT_TRUE(RunUntil(f, [&] { return a->square != from || !f.lm()->DragBlocked(); }));
    ASSERT_EQ(a->square.get(), f.SquareAt(c.col + c.dc, c.row + c.dr));
    // The marks are read in the frame of the decision, before the settling's first pass.
    const Item* marked = c.partnerMarked ? b.get() : a.get();
    const Item* other = c.partnerMarked ? a.get() : b.get();
    EXPECT_EQ(marked->nextType, c.mark);
    EXPECT_EQ(other->nextType, ItemsTypes::NONE);
    EXPECT_EQ(f.lm()->resolution.lastDraggedItem.get(), marked);
    f.game().Settle();
  }
}

}  // namespace
}  // namespace bg
