// The hint as the player sees it: when the pulse comes and how often, which pieces pulse, and
// that moves, swaps that slide back and busy boards neither show a stale hint nor silence it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/ai.h"
#include "hint_boards.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::BoardFixture;
using testing::kBottomRowMoveCells;
using testing::Put;
using testing::QuietHints;
constexpr double kFrame = 1.0 / 60;

class HintRoutineTest : public ::testing::Test {
 protected:
  HintRoutineTest() : f(testing::PlainLevel(9, 9, 6)), watch(f) { f.lm()->blinking.blinkTimer = 1e9f; }
  BoardFixture f;
  testing::TipWatcher watch;
};

TEST_F(HintRoutineTest, TheOnlyMoveIsHintedTwoSecondsAfterASettleAndEveryTwoSecondsAfter) {
  QuietHints(f);
  f.SetBoard(testing::BottomRowMoveBoard());
  ASSERT_EQ(testing::MovesAPlayerHas(*f.lm()).size(), 1u);
  const double start = watch.now();
  f.lm()->RestartHints();  // what the end of a settling does
  watch.Run(7.5);

  ASSERT_EQ(watch.pulses.size(), 3u);
  EXPECT_NEAR(watch.pulses[0].time - start, 2.0, 2 * kFrame);
  for (size_t i = 0; i < watch.pulses.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(watch.pulses[i].cells, kBottomRowMoveCells);
    if (i) {
      EXPECT_NEAR(watch.pulses[i].time - watch.pulses[i - 1].time, 2.0, 3 * kFrame);
    }
  }
  // The tutorial's view of the move: the bottom piece goes up.
  ASSERT_NE(AI::THIS->tipItem.get(), nullptr);
  EXPECT_EQ(AI::THIS->tipItem->square.get(), f.SquareAt(4, 8));
  EXPECT_EQ(AI::THIS->vDirection, Vector3(0, 1, 0));
  ASSERT_EQ(AI::THIS->GetCombine().size(), 3u);
  EXPECT_EQ(AI::THIS->GetCombine()[0].get(), AI::THIS->tipItem.get());
  // A board with a move is never reshuffled.
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
}

TEST_F(HintRoutineTest, NoPulseWhileAMoveResolvesAndTheNextComesTwoSecondsAfterItSettles) {
  // A hint is pending when the player moves: a line of three in the top row, far from the hint.
  QuietHints(f);
  auto b = testing::BottomRowMoveBoard();
  Put(b, 0, 0, "1");
  Put(b, 1, 0, "1");
  Put(b, 3, 0, "1");
  Put(b, 2, 0, "4");
  f.SetBoard(b);
  f.lm()->RestartHints();
  ASSERT_TRUE(watch.RunToNextPulse());
  watch.Run(1.5);  // the next pulse is due half a second from now
  const size_t before = watch.pulses.size();

  const int moveID = f.lm()->resolution.moveID;
  double busyEnd = -1;
  bool sawBusy = false;
  f.Swap(3, 0, -1, 0);
  watch.Run(8, [&] {
    if (f.lm()->DragBlocked()) {
      sawBusy = true;
      busyEnd = -1;
    } else if (sawBusy && busyEnd < 0) {
      busyEnd = watch.now();
    }
  });
  ASSERT_EQ(f.lm()->resolution.moveID, moveID + 1);
  ASSERT_GT(busyEnd, 0);
  ASSERT_GT(watch.pulses.size(), before);
  // Nothing pulsed from the swap until two seconds after the board was free again.
  EXPECT_NEAR(watch.pulses[before].time - busyEnd, 2.0, 3 * kFrame);
}

TEST_F(HintRoutineTest, ASwapThatSlidesBackDoesNotSilenceTheHints) {
  // The swap slides back while the search looks at the board, or while the hint is due.
  for (const double delay : {0.85, 1.85}) {
    SCOPED_TRACE(delay);
    QuietHints(f);
    auto b = testing::BottomRowMoveBoard();
    Put(b, 0, 0, "1");  // swapped with its neighbour, it makes no line
    f.SetBoard(b);
    f.lm()->RestartHints();
    watch.pulses.clear();
    ASSERT_TRUE(watch.RunToNextPulse());
    watch.Run(delay);
    const size_t before = watch.pulses.size();
    f.Swap(0, 0, 1, 0);
    bool busy = false;
    bool pulsedWhileBusy = false;
    watch.Run(5, [&] {
      busy = f.lm()->DragBlocked();
      if (busy && watch.pulses.size() > before) pulsedWhileBusy = true;
    });
    EXPECT_FALSE(pulsedWhileBusy);
    ASSERT_GE(watch.pulses.size(), before + 2) << "the hints stopped after the swap";
    EXPECT_EQ(watch.pulses.back().cells, kBottomRowMoveCells);
  }
}

}  // namespace
}  // namespace bg
