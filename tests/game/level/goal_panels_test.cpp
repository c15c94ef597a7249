// The goal panel of the level screen: which panel a goal shows, merged and centred goal slots,
// and collected pieces flying to their counter.
#include <array>
#include <string>
#include <vector>

#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/ui.h"
#include "support/board_fixture.h"
#include "support/goal_levels.h"
#include "support/hud_helpers.h"

namespace bg::testing {
namespace {

// Checks the goal panel from the level's start until collected pieces have flown to it. A table of
// level texts is loaded row by row, and the panel shown, slot positions, merged counts and picture
// are compared. The flight tests step the game frame by frame and watch objects under
// CanvasFlights appear and vanish, mostly after one move on a prepared board. A flight and its
// counter sit on different canvases, so their positions are compared in screen coordinates.
struct PanelCase {
  const char* what;
  std::string level;
  bool collect, blocks, score;  // which panel shows
  bool ingr1, ingr2;            // which slot icons show
  float ingr1X, ingr2X;
  std::array<int, 2> counts;  // after merging
  int picture1;               // index into ingrediendSprites shown by "Ingr1" (-1: not checked)
};

// A slot keeps its x, -105.2 for the first and 33.5 for the second, unless it is the only one
// shown; then it moves to 0. Two requests for the same item become one, so 10/5 of item 3 gives
// counts {15, 0}. In colour levels the picture index is the item number plus 2 (item 3 shows
// sprite 5), while ingredient 1 shows sprite 1.
TEST(GoalPanels, EachGoalShowsItsPanelWithMergedAndCentredSlots) {
  const PanelCase cases[] = {
      {"two colours",
       GoalLevel(1, "0/20", "10/20/30", "COLLECT COUNT 4/6\nCOLLECT ITEMS 1/5\n"),
       true,
       false,
       false,
       true,
       true,
       -105.2f,
       33.5f,
       {4, 6},
       3},
      {"one colour asked twice",
       GoalLevel(1, "0/20", "10/20/30", "COLLECT COUNT 10/5\nCOLLECT ITEMS 3/3\n"),
       true,
       false,
       false,
       true,
       false,
       0,
       33.5f,
       {15, 0},
       5},
      {"only the first slot",
       GoalLevel(1, "0/20", "10/20/30", "COLLECT COUNT 8/0\nCOLLECT ITEMS 2/0\n"),
       true,
       false,
       false,
       true,
       false,
       0,
       33.5f,
       {8, 0},
       4},
      {"only the second slot",
       GoalLevel(1, "0/20", "10/20/30", "COLLECT COUNT 0/7\nCOLLECT ITEMS 0/2\n"),
       true,
       false,
       false,
       false,
       true,
       -105.2f,
       0,
       {0, 7},
       -1},
      {"one ingredient asked twice",
       GoalLevel(2, "0/20", "10/20/30", "COLLECT COUNT 2/3\nCOLLECT ITEMS 1/1\n"),
       true,
       false,
       false,
       true,
       false,
       0,
       33.5f,
       {5, 0},
       1},
      {"two ingredients",
       GoalLevel(2, "0/20", "10/20/30", "COLLECT COUNT 1/1\nCOLLECT ITEMS 1/2\n"),
       true,
       false,
       false,
       true,
       true,
       -105.2f,
       33.5f,
       {1, 1},
       1},
      {"jelly", GoalLevel(3, "0/20", "10/20/30", "", "20"), false, true, false, true, true, -105.2f, 33.5f, {0, 0}, -1},
      {"score", GoalLevel(0, "0/20", "10/20/30"), false, false, true, true, true, -105.2f, 33.5f, {0, 0}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoardFixture f(c.level);
    LevelManager* lm = f.lm();
    GameObject* ingr1 = lm->goals.ingrObject->Find("Ingr1");
    GameObject* ingr2 = lm->goals.ingrObject->Find("Ingr2");
    // Both slots must be found even when hidden, as Ingr1 is in the row with only the second slot.
    ASSERT_TRUE(ingr1 && ingr2);
    EXPECT_EQ(lm->goals.ingrObject->activeSelf(), c.collect);
    EXPECT_EQ(lm->goals.blocksObject->activeSelf(), c.blocks);
    EXPECT_EQ(lm->goals.scoreTargetObject->activeSelf(), c.score);
    EXPECT_EQ(ingr1->activeSelf(), c.ingr1);
    EXPECT_EQ(ingr2->activeSelf(), c.ingr2);
    EXPECT_FLOAT_EQ(ingr1->transform().localPosition.x, c.ingr1X);
    EXPECT_FLOAT_EQ(ingr2->transform().localPosition.x, c.ingr2X);
    EXPECT_EQ(lm->level.ingrCountTarget, c.counts);
    if (c.picture1 >= 0) {
      EXPECT_EQ(ingr1->GetComponent<UIImage>()->sprite, lm->goals.ingrediendSprites[c.picture1]);
    }
    // A second slot that was merged away or never asked for must have no target left of either
    // kind. Rows without collect counts, {0, 0}, and the row {0, 7} are skipped.
    if (c.counts[1] == 0 && c.counts[0] > 0) {
      EXPECT_TRUE(lm->level.collectItems[1] == CollectItems::None);
      EXPECT_TRUE(lm->level.ingrTarget[1] == Ingredients::None);
    }
  }
}

// The centre of an interface element on the screen, y down.
Vector2 ScreenCentre(World& w, GameObject* g) {
  UIRect r{};
  // A failure here does not stop the test; the zeroed rectangle then yields the point (0, 0).
  EXPECT_TRUE(ComputeUIRect(w, g, r));
  return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

// Looks the flights up afresh on each call, so the raw pointers are meant for use before the next
// frame runs.
std::vector<GameObject*> Flights(World& w) { return ChildrenNamed(w, "CanvasFlights", "CollectedFlight"); }

// Item 4 is colour 3, and the move takes one line of three such pieces, so the counter goes from 5
// to 2.
TEST(GoalPanels, CollectedPiecesFlyAboveTheInterfaceAndLandOnTheirCounter) {
  BoardFixture f(GoalLevel(1, "0/5", "10/20/30", "COLLECT COUNT 5/0\nCOLLECT ITEMS 4/0\n"));
  LevelManager* lm = f.lm();
  World& w = f.world();
  // The flights draw over the level's interface, so they are seen arriving at the panel.
  ASSERT_NE(w.Find("CanvasFlights"), nullptr);
  EXPECT_GT(w.Find("CanvasFlights")->GetComponent<Canvas>()->sortingOrder,
            w.Find("Canvas")->GetComponent<Canvas>()->sortingOrder);

  f.SetBoard(OneMoveBoard());
  f.Swap(3, 0, -1, 0);
  // Entries are never removed: a Ref turns false once its object is destroyed, which is how a
  // landing is noticed. The vector last runs parallel to it by index.
  std::vector<Ref<GameObject>> seen;
  std::vector<Vector2> last;
  auto* counterAnim = lm->goals.ingrObject->Find("Ingr1")->GetComponent<Animator>();
  ASSERT_NE(counterAnim, nullptr);
  int landings = 0, bounces = 0;
  for (int frame = 0; frame < 240; ++frame) {
    // Live flights are counted before and after the frame, and a drop means a landing. Two pieces
    // landing in one frame count as one landing and one bounce, so landings may be fewer than
    // three.
    size_t flying = 0;
    for (auto& g : seen) flying += static_cast<bool>(g);
    f.game().RunFrame();
    size_t still = 0;
    for (auto& g : seen) still += static_cast<bool>(g);
    if (still < flying) {
      ++landings;
      bounces += counterAnim->playing();  // the counter bounces as a piece lands on it
    }
    // New flights are added after the counting, so one born in this frame is first counted in the
    // next.
    for (GameObject* g : Flights(w)) {
      bool known = false;
      for (auto& s : seen) known = known || s.get() == g;
      if (!known) {
        seen.push_back(g);
        last.push_back({});
        EXPECT_EQ(g->GetComponent<UIImage>()->sprite, Art::PieceSprite(3));
      }
    }
    // Only live flights are measured, so each entry ends up holding the last position seen before
    // its flight was destroyed.
    for (size_t k = 0; k < seen.size(); ++k)
      if (seen[k]) last[k] = ScreenCentre(w, seen[k].get());
  }
  ASSERT_EQ(seen.size(), 3u);  // one per piece of the line
  EXPECT_GT(landings, 0);
  EXPECT_EQ(bounces, landings);
  EXPECT_EQ(lm->level.ingrCountTarget[0], 2);
  EXPECT_FALSE(lm->goals.ingredientFly());
  const Vector2 counter = ScreenCentre(w, lm->goals.ingrObject->Find("Ingr1"));
  for (size_t k = 0; k < seen.size(); ++k) {
    EXPECT_FALSE(seen[k]) << "flight " << k << " still there";
    // The last sample comes from a frame in which the flight still existed, so it may be slightly
    // short of the counter; 2 units are allowed.
    EXPECT_NEAR(last[k].x, counter.x, 2) << "flight " << k;
    EXPECT_NEAR(last[k].y, counter.y, 2) << "flight " << k;
  }
}

TEST(GoalPanels, AnIngredientAtTheBottomFliesToItsSlotAndWinsTheLevel) {
  BoardFixture f(GoalLevel(2, "0/5", "10/20/30", "COLLECT COUNT 1/0\nCOLLECT ITEMS 2/0\n"));
  LevelManager* lm = f.lm();
  World& w = f.world();
  std::vector<std::string> board = OneMoveBoard();
  // Replaces the single character after the first space at or after index 6 with the two
  // characters of i2. The row needs a space there for this to hit a cell.
  board[8].replace(board[8].find(' ', 6) + 1, 1, "i2");  // the nut waits in the bottom row
  f.SetBoard(board);
  ASSERT_EQ(lm->GetIngredients(0).size(), 1u);
  f.Swap(3, 0, -1, 0);
  bool sawFlight = false;
  // Stops at the first frame that leaves Playing, so the status checked below is the one that
  // directly followed; 600 frames is the upper bound.
  for (int i = 0; i < 600 && lm->gameStatus() == GameState::Playing; ++i) {
    f.game().RunFrame();
    for (GameObject* g : Flights(w)) {
      sawFlight = true;
      EXPECT_EQ(g->GetComponent<UIImage>()->sprite, Art::IngredientSprite(1));
    }
  }
  EXPECT_TRUE(sawFlight);
  EXPECT_EQ(lm->level.ingrCountTarget[0], 0);
  EXPECT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
}

// Leaving for the map must remove the flights and also clear the flying flag, although the pieces
// never reached the counter.
TEST(GoalPanels, PiecesStillFlyingWhenTheLevelIsLeftGoWithIt) {
  BoardFixture f(GoalLevel(1, "0/5", "10/20/30", "COLLECT COUNT 5/0\nCOLLECT ITEMS 4/0\n"));
  LevelManager* lm = f.lm();
  World& w = f.world();
  f.SetBoard(OneMoveBoard());
  f.Swap(3, 0, -1, 0);
  // Waits only until the first flight exists, so the level is left with a piece still in the air.
  for (int i = 0; i < 120 && Flights(w).empty(); ++i) f.game().RunFrame();
  ASSERT_FALSE(Flights(w).empty());
  lm->gameStatus(GameState::Map);
  f.game().RunFrames(2);
  EXPECT_TRUE(Flights(w).empty());
  f.game().RunSeconds(2);
  EXPECT_FALSE(lm->goals.ingredientFly());
  // Nothing left over from the flights may decide the level later and pull the status away from
  // the map.
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
}

TEST(GoalPanels, AFlightForAFinishedSlotLowersNothing) {
  BoardFixture f(GoalLevel(1, "0/5", "10/20/30", "COLLECT COUNT 3/0\nCOLLECT ITEMS 4/0\n"));
  LevelManager* lm = f.lm();
  Ref<GameObject> copy = f.world().CreateGameObject("CollectedFlight");
  // Index 1 is the second slot, whose count is already 0. The flight must neither take it to -1
  // nor touch the 3 of the first slot.
  lm->StartCoroutine(lm->StartAnimateIngredient(copy, 1));
  // No frame has run yet, so the flag has to be set in the coroutine's first step.
  EXPECT_TRUE(lm->goals.ingredientFly());
  f.game().RunSeconds(2);
  EXPECT_EQ(lm->level.ingrCountTarget, (std::array<int, 2>{3, 0}));
  EXPECT_FALSE(lm->goals.ingredientFly());
  EXPECT_FALSE(copy);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

}  // namespace
}  // namespace bg::testing
