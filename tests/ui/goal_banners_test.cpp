// The goal banner before a level and the failure offer's own part, each on a small window of
// its own so the tests see only what the components do.
#include <array>
#include <string>

#include "art/sprites.h"
#include "engine/ui.h"
#include "support/board_fixture.h"
#include "support/goal_levels.h"
#include "support/hud_helpers.h"
#include "ui/prefailed.h"
#include "ui/preplay.h"

namespace bg::testing {
namespace {

// The RectTransform goes on at creation, since the tests place and read these objects as parts of
// a canvas. The parent is passed on so that paths such as "ingrObject/Ingr1" can be followed from
// the window down.
GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* g = NewGameObject(name, parent);
  g->AddComponent<RectTransform>();
  return g;
}

// The UIImage is what the tests later read the chosen sprite from.
GameObject* Picture(GameObject* parent, const std::string& name) {
  GameObject* g = Child(parent, name);
  g->AddComponent<UIImage>();
  return g;
}

// A hidden banner with the three goal objects found by their names.
GameObject* GoalBanner(World& w) {
  GameObject* banner = Child(w.Find("Canvas"), "TestBanner");
  GameObject* ingr = Child(banner, "ingrObject");
  Picture(ingr, "Ingr1");
  Picture(ingr, "Ingr2");
  Child(banner, "blocksObject");
  Child(banner, "scoreTargetObject");
  // The object is hidden before PrePlay is added, so the component does not set itself up yet. A
  // test first writes the level's goal and then activates the banner; with the order swapped the
  // set-up would run on a goal not yet written.
  banner->SetActive(false);
  banner->AddComponent<PrePlay>();
  return banner;
}

// One row: the goal written into the level, down to `blocks`, then what the open banner must show
// and what must be left in the level's counts.
struct BannerCase {
  const char* what;
  Target target;
  std::array<int, 2> counts;
  std::array<int, 2> items;  // colours (1..6) or ingredients (1..2)
  int blocks;
  bool collect, jelly, score;
  bool ingr1, ingr2;
  float ingr1X, ingr2X;
  std::array<int, 2> countsAfter;
  int picture1;  // index into ingrediendSprites shown by "Ingr1" (-1: not checked)
};

// Slots asking for the same thing become one. Two slots of colour 3 with counts 10 and 5 leave 15
// in the first and 0 in the second; the second picture is hidden and the first moves to x 0.
TEST(PrePlayBanner, ShowsTheGoalWithEqualSlotsMergedAndALoneSlotCentred) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  const float x1 = PrePlay::kIngr1X, x2 = PrePlay::kIngr2X;
  const BannerCase cases[] = {
      {"two colours", Target::COLLECT, {4, 6}, {1, 5}, 0, true, false, false, true, true, x1, x2, {4, 6}, 3},
      {"one colour twice", Target::COLLECT, {10, 5}, {3, 3}, 0, true, false, false, true, false, 0, x2, {15, 0}, 5},
      {"only the second", Target::COLLECT, {0, 7}, {0, 2}, 0, true, false, false, false, true, x1, 0, {0, 7}, -1},
      {"cherries twice", Target::INGREDIENT, {2, 3}, {1, 1}, 0, true, false, false, true, false, 0, x2, {5, 0}, 1},
      {"cherry and nut", Target::INGREDIENT, {1, 1}, {1, 2}, 0, true, false, false, true, true, x1, x2, {1, 1}, 1},
      {"jelly", Target::BLOCKS, {0, 0}, {0, 0}, 12, false, true, false, true, true, x1, x2, {0, 0}, -1},
      {"score", Target::SCORE, {0, 0}, {0, 0}, 0, false, false, true, true, true, x1, x2, {0, 0}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* banner = GoalBanner(f.world());
    lm->level.target = c.target;
    lm->level.ingrCountTarget = c.counts;
    // Both item lists are emptied for each row because the loop below fills only the one its
    // target uses, and the level is shared by all rows.
    lm->level.collectItems = {CollectItems::None, CollectItems::None};
    lm->level.ingrTarget = {Ingredients::None, Ingredients::None};
    for (int k = 0; k < 2; ++k) {
      if (c.target == Target::COLLECT) lm->level.collectItems[k] = static_cast<CollectItems>(c.items[k]);
      if (c.target == Target::INGREDIENT) lm->level.ingrTarget[k] = static_cast<Ingredients>(c.items[k]);
    }
    lm->level.TargetBlocks(c.blocks);
    banner->SetActive(true);  // the banner sets itself up as it opens

    GameObject* ingr1 = banner->Find("ingrObject/Ingr1");
    GameObject* ingr2 = banner->Find("ingrObject/Ingr2");
    EXPECT_EQ(banner->Find("ingrObject")->activeSelf(), c.collect);
    EXPECT_EQ(banner->Find("blocksObject")->activeSelf(), c.jelly);
    EXPECT_EQ(banner->Find("scoreTargetObject")->activeSelf(), c.score);
    EXPECT_EQ(ingr1->activeSelf(), c.ingr1);
    EXPECT_EQ(ingr2->activeSelf(), c.ingr2);
    // A slot left alone stands at x 0, while its hidden neighbour keeps its usual place, kIngr1X
    // or kIngr2X.
    EXPECT_FLOAT_EQ(ingr1->transform().localPosition.x, c.ingr1X);
    EXPECT_FLOAT_EQ(ingr2->transform().localPosition.x, c.ingr2X);
    // The merge is written back into the level itself, so play goes on with {15, 0} and not {10,
    // 5}.
    EXPECT_EQ(lm->level.ingrCountTarget, c.countsAfter);
    // Colours and ingredients share one sprite list: colour 1 is expected at index 3 and colour 3
    // at index 5, two above the colour's number, while ingredient 1 is at index 1.
    if (c.picture1 >= 0) {
      EXPECT_EQ(ingr1->GetComponent<UIImage>()->sprite, lm->goals.ingrediendSprites[c.picture1]);
    }
    // Removed at once, so the next row builds its own banner and no state of this one carries
    // over.
    f.world().DestroyImmediate(banner);
  }
}

// The failure offer's parts that its component fills: the continue button with its price and the
// two goal marks of the banner.
GameObject* FailureOffer(World& w, const SpritePtr& movesPicture, const SpritePtr& timePicture) {
  GameObject* offer = Child(w.Find("CanvasGlobal"), "TestOffer");
  GameObject* buy = Picture(offer, "Buy");
  Child(buy, "Price")->AddComponent<Text>();
  GameObject* targets = Child(Child(offer, "Banner"), "Targets");
  for (const char* mark : {"TargetCheck1", "TargetUnCheck1", "TargetCheck2", "TargetUnCheck2"}) Picture(targets, mark);
  // Hidden before PreFailed is added, so that the component fills the parts only when the test
  // opens the offer, after buyButtons and the level's values are set.
  offer->SetActive(false);
  auto* pf = offer->AddComponent<PreFailed>();
  pf->buyButtons = {movesPicture, timePicture};
  return offer;
}

TEST(PreFailedOffer, PricesTheContinueForTheLimitAndTicksTheScoreMark) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  const SpritePtr movesPicture = Art::BoostIconSprite(0), timePicture = Art::BoostIconSprite(3);
  struct Case {
    const char* what;
    LIMIT limit;
    bool inApps;
    int score;
    bool buyShown;
    // Points at one of the two local sprites above, which outlive the table.
    const SpritePtr* picture;
    bool scoreTick;
  };
  const Case cases[] = {
      {"moves, no star", LIMIT::MOVES, true, 99, true, &movesPicture, false},
      {"moves, star reached", LIMIT::MOVES, true, 100, true, &movesPicture, true},
      {"time", LIMIT::TIME, true, 5000, true, &timePicture, true},
      {"no gem purchases", LIMIT::MOVES, false, 0, false, &movesPicture, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* offer = FailureOffer(f.world(), movesPicture, timePicture);
    lm->level.limitType = c.limit;
    lm->boosts.enableInApps = c.inApps;
    // All inputs are in place before the offer is activated below, because the price, picture and
    // tick are checked straight after, with no frame run between.
    lm->flow.FailedCost = 17;
    // Scores of 99 and 100 lie on either side of this threshold: reaching it exactly already ticks
    // the mark.
    lm->level.star1 = 100;
    LevelManager::Score = c.score;
    offer->SetActive(true);

    auto* pf = offer->GetComponent<PreFailed>();
    EXPECT_EQ(pf->FailedCost, 17);
    GameObject* buy = offer->Find("Buy");
    EXPECT_EQ(buy->activeSelf(), c.buyShown);
    // Price and picture are filled in even in the row where the button itself is hidden.
    EXPECT_EQ(TextOf(offer->Find("Buy/Price")), "17");
    EXPECT_EQ(buy->GetComponent<UIImage>()->sprite, *c.picture);
    EXPECT_EQ(offer->Find("Banner/Targets/TargetCheck2")->activeSelf(), c.scoreTick);
    // The goal mark and the crosses belong to the failure window; this part leaves them be.
    EXPECT_TRUE(offer->Find("Banner/Targets/TargetCheck1")->activeSelf());
    EXPECT_TRUE(offer->Find("Banner/Targets/TargetUnCheck2")->activeSelf());
    f.world().DestroyImmediate(offer);
  }
}

}  // namespace
}  // namespace bg::testing
