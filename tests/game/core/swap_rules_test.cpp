// The decisions of a swap, away from the board: its score, whether it is kept, which of the two
// pieces turns special and leads the resolution, and which combination it sets off.
#include "game/core/swap_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace bg {
namespace {

constexpr ItemsTypes N = ItemsTypes::NONE;
constexpr ItemsTypes V = ItemsTypes::VERTICAL_STRIPPED;
constexpr ItemsTypes H = ItemsTypes::HORIZONTAL_STRIPPED;
constexpr ItemsTypes P = ItemsTypes::PACKAGE;
constexpr ItemsTypes B = ItemsTypes::BOMB;
constexpr ItemsTypes I = ItemsTypes::INGREDIENT;

SwapPieces Pieces(ItemsTypes dragged, ItemsTypes partner, int draggedRun = 0, int partnerRun = 0) {
  return SwapPieces{dragged, partner, draggedRun, partnerRun};
}

TEST(SwapRules, ScoreCountsBothRunsAndTheSpecialPieces) {
  struct Case {
    const char* name;
    SwapPieces pieces;
    int score;
  };
  const Case cases[] = {
      {"no line", Pieces(N, N), 0},
      {"both runs add up", Pieces(N, N, 3, 4), 7},
      {"a colour bomb with an ordinary piece", Pieces(B, N), 1},
      {"an ordinary piece with a colour bomb", Pieces(N, B), 1},
      // Only the "both special" point: a colour bomb does nothing to an ingredient.
      {"a colour bomb with an ingredient", Pieces(B, I), 1},
      {"two colour bombs", Pieces(B, B), 2},
      {"two special pieces", Pieces(V, P), 1},
      {"a special piece with an ordinary one", Pieces(H, N, 0, 3), 3},
      {"an ingredient with an ordinary piece's line", Pieces(I, N, 0, 3), 3},
      {"two ingredients", Pieces(I, I), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SwapScore(c.pieces), c.score);
  }
}

TEST(SwapRules, WhichSwapsAreKept) {
  struct Case {
    const char* name;
    SwapPieces pieces;
    bool hand;
    bool accepted;
  };
  const Case cases[] = {
      {"two ordinary pieces without a line", Pieces(N, N), false, false},
      {"two ordinary pieces, the dragged one makes a line", Pieces(N, N, 3, 0), false, true},
      {"two ordinary pieces, the partner makes a line", Pieces(N, N, 0, 3), false, true},
      {"a colour bomb with an ordinary piece", Pieces(B, N), false, true},
      {"an ordinary piece dragged onto a colour bomb", Pieces(N, B), false, true},
      {"a colour bomb with an ingredient", Pieces(B, I), false, false},
      {"an ingredient dragged onto a colour bomb", Pieces(I, B), false, false},
      {"two special pieces", Pieces(V, P), false, true},
      {"two colour bombs", Pieces(B, B), false, true},
      {"a special piece with an ordinary one, no line", Pieces(H, N), false, false},
      {"a special piece with an ordinary one making a line", Pieces(N, H, 0, 3), false, true},
      {"an ingredient with a striped piece, no line", Pieces(I, V), false, false},
      {"an ingredient with a package, no line", Pieces(P, I), false, false},
      {"an ingredient moved by a real line", Pieces(I, N, 0, 3), false, true},
      {"two ingredients", Pieces(I, I), false, false},
      {"two ordinary pieces with the hand boost", Pieces(N, N), true, true},
      {"an ingredient with the hand boost still needs a line", Pieces(I, N), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SwapAccepted(c.pieces, c.hand), c.accepted);
  }
}

TEST(SwapRules, LinesOfFourAndFiveMarkTheirPieces) {
  const DragVector sideways{-0.7f, 0.05f}, upDown{0.05f, 0.7f};
  struct Case {
    const char* name;
    int draggedRun, partnerRun;
    DragVector drag;
    bool partnerLeads;
    ItemsTypes draggedMark, partnerMark;
    bool draggedTakesDrag, partnerTakesDrag;
  };
  const Case cases[] = {
      {"a line of 3 marks nobody", 3, 3, sideways, false, N, N, false, false},
      {"the dragged piece's 4, sideways drag", 4, 0, sideways, false, H, N, true, false},
      {"the dragged piece's 4, vertical drag", 4, 3, upDown, false, V, N, true, false},
      {"the partner's 4", 0, 4, sideways, true, N, H, false, true},
      {"the partner's 4 next to the dragged piece's 3", 3, 4, upDown, true, N, V, false, true},
      {"a 4 each", 4, 4, upDown, true, V, V, true, true},
      {"the dragged piece's 5", 5, 3, sideways, false, B, N, false, false},
      {"the partner's 5", 0, 5, sideways, true, N, B, false, false},
      {"a 5 each", 5, 5, upDown, true, B, B, false, false},
      // The bomb replaces the partner's stripe, but the partner keeps the drag's direction.
      {"the dragged piece's 4, the partner's 5", 4, 5, sideways, true, H, B, true, true},
      // The partner's 4 takes the lead, and with it the dragged piece's 5 makes nothing here.
      {"the dragged piece's 5, the partner's 4", 5, 4, sideways, true, N, H, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SwapOutcome out = KeptSwapOutcome(Pieces(N, N, c.draggedRun, c.partnerRun), c.drag);
    EXPECT_EQ(out.partnerLeads, c.partnerLeads);
    EXPECT_EQ(out.draggedMark, c.draggedMark);
    EXPECT_EQ(out.partnerMark, c.partnerMark);
    EXPECT_EQ(out.draggedTakesDrag, c.draggedTakesDrag);
    EXPECT_EQ(out.partnerTakesDrag, c.partnerTakesDrag);
  }
}

TEST(SwapRules, SpecialPiecesRaiseTheScoreButOnlyARunOfFiveMakesABomb) {
  // Two stripes with the dragged one in a line of 4 score 5: still a stripe, not a bomb.
  const SwapOutcome out = KeptSwapOutcome(Pieces(V, H, 4, 0), DragVector{0, 1});
  EXPECT_EQ(out.draggedMark, V);
  EXPECT_EQ(out.partnerMark, N);
  EXPECT_FALSE(out.partnerLeads);
}

TEST(SwapRules, EachPairOfKindsSetsOffAtMostOneCombination) {
  using C = SwapCombination;
  const ItemsTypes kinds[] = {N, V, H, P, B, I};
  // Rows: the dragged piece's kind; columns: the partner's, both in the order of `kinds`.
  const C table[6][6] = {
      /* N */ {C::None, C::None, C::None, C::None, C::ColourBombOnDragged, C::None},
      /* V */
      {C::None, C::CrossOfStripes, C::CrossOfStripes, C::StripedWithPackage, C::ColourBombOnDragged, C::None},
      /* H */
      {C::None, C::CrossOfStripes, C::CrossOfStripes, C::StripedWithPackage, C::ColourBombOnDragged, C::None},
      /* P */
      {C::None, C::PackageWithStriped, C::PackageWithStriped, C::TwoPackages, C::ColourBombOnDragged, C::None},
      /* B */
      {C::ColourBombOnPartner, C::ColourBombOnPartner, C::ColourBombOnPartner, C::ColourBombOnPartner,
       C::TwoColourBombs, C::None},
      /* I */ {C::None, C::None, C::None, C::None, C::None, C::None},
  };
  for (int d = 0; d < 6; ++d)
    for (int p = 0; p < 6; ++p) {
      SCOPED_TRACE(std::string(ToString(kinds[d])) + " dragged onto " + ToString(kinds[p]));
      EXPECT_EQ(SwapCombinationOf(kinds[d], kinds[p]), table[d][p]);
      // The kept swap carries the same combination, and only two colour bombs settle on their own.
      const SwapOutcome out = KeptSwapOutcome(Pieces(kinds[d], kinds[p]), DragVector{1, 0});
      EXPECT_EQ(out.combination, table[d][p]);
      EXPECT_EQ(out.startsSettling, table[d][p] != C::TwoColourBombs);
    }
}

}  // namespace
}  // namespace bg
