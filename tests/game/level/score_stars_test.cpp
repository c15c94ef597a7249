// The score of a level: stars and their marks at the thresholds, the star sounds, the star bar's
// fill and the floating numbers.
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/font.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "game/board/board_art.h"
#include "support/board_fixture.h"
#include "support/hud_helpers.h"
#include "ui/progress_bar.h"

namespace bg::testing {
namespace {

// Reads each mark's own active flag, so a hidden parent does not change the result.
std::vector<bool> MarksShown(const LevelManager& lm) {
  return {lm.goals.star1Anim->activeSelf(), lm.goals.star2Anim->activeSelf(), lm.goals.star3Anim->activeSelf()};
}

// Every floating number now on the score layer.
std::vector<GameObject*> FloatingNumbers(World& w) { return ChildrenNamed(w, "CanvasScore", "PopupScore"); }

// One row of the table: the total score to reach and what must hold there. The sounds are only
// those played since the previous row, because TakeSounds empties the list.
struct StarStep {
  int score;
  int stars;
  std::vector<bool> marks;
  std::vector<std::string> sounds;
};

TEST(ScoreStars, StarsAndMarksComeAtTheirThresholdsWithOneSoundEach) {
  BoardFixture f(PlainLevel());  // stars at 100, 200 and 300
  LevelManager* lm = f.lm();
  NameSounds({"star"}, 3);
  // Drops whatever was played while the level opened, so the first step compares only its own
  // sounds.
  f.game().audio().TakeSounds();
  const StarStep steps[] = {
      {99, 0, {false, false, false}, {}},      {100, 1, {true, false, false}, {"star1"}},
      {199, 1, {true, false, false}, {}},      {299, 2, {true, true, false}, {"star2"}},
      {300, 3, {true, true, true}, {"star3"}}, {5000, 3, {true, true, true}, {}},
  };
  // The score is static and not part of one controller, so the test sets its own starting point.
  LevelManager::Score = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.score);
    // PopupScore takes a gain, not a total: going from 100 to 199 passes 99.
    lm->PopupScore(s.score - LevelManager::Score, {0, 0, 0}, 0);
    EXPECT_EQ(LevelManager::Score, s.score);
    EXPECT_EQ(lm->goals.stars, s.stars);
    EXPECT_EQ(MarksShown(*lm), s.marks);
    EXPECT_EQ(f.game().audio().TakeSounds(), s.sounds);
  }
}

TEST(ScoreStars, OneLargeGainLightsEveryMarkAndStarsNeverDrop) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  NameSounds({"star"}, 3);
  f.game().audio().TakeSounds();
  LevelManager::Score = 0;
  // One gain from 0 to 1000 crosses 100, 200 and 300 together, and each star must still sound
  // once, in order.
  lm->PopupScore(1000, {0, 0, 0}, 0);
  EXPECT_EQ(lm->goals.stars, 3);
  EXPECT_EQ(MarksShown(*lm), std::vector<bool>({true, true, true}));
  EXPECT_EQ(f.game().audio().TakeSounds(), std::vector<std::string>({"star1", "star2", "star3"}));

  // The count is what the level has earned: a lower score later takes nothing back.
  LevelManager::Score = 150;
  // Called directly, since PopupScore only adds. A score of 150 by itself is worth one star, yet
  // three must remain and no sound may repeat.
  lm->CheckStars();
  EXPECT_EQ(lm->goals.stars, 3);
  EXPECT_TRUE(f.game().audio().TakeSounds().empty());
}

TEST(ScoreStars, TheStarBarFillsTowardTheThreeStarScore) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  ProgressBarScript* bar = ProgressBarScript::Instance;
  ASSERT_NE(bar, nullptr);
  LevelManager::Score = 0;
  const struct {
    int gain;
    float fill;
  } steps[] = {{0, 0}, {75, 0.25f}, {75, 0.5f}, {150, 1}, {900, 1}};
  // The fill is the score over the three-star threshold of 300: 75 gives 0.25, 150 gives 0.5 and
  // 300 gives 1. The last gain brings 1200, where the bar must stay at 1.
  for (const auto& s : steps) {
    lm->PopupScore(s.gain, {0, 0, 0}, 0);
    EXPECT_FLOAT_EQ(bar->fill(), s.fill) << "at " << LevelManager::Score;
  }
}

TEST(ScoreStars, FloatingNumberShowsTheGainInThePieceColourAndGoesAway) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  World& w = f.world();
  // Removed at once rather than at the end of the frame, so the count of one below covers only the
  // number made here.
  for (GameObject* g : FloatingNumbers(w)) w.DestroyImmediate(g);
  ASSERT_GE(lm->goals.scoresColors.size(), 3u);

  const Vector3 at{1.5f, -2, 0};
  // The last argument picks the entry in both colour lists, which is why at least three entries
  // are required above.
  lm->PopupScore(60, at, 2);
  auto numbers = FloatingNumbers(w);
  ASSERT_EQ(numbers.size(), 1u);
  GameObject* pop = numbers.front();
  auto* t = pop->GetComponent<Text>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "60");
  EXPECT_EQ(t->color, lm->goals.scoresColors[2]);
  EXPECT_EQ(t->style.outlineColor, lm->goals.scoresColorsOutline[2]);
  EXPECT_NEAR(pop->transform().position().x, at.x, 1e-4);
  EXPECT_NEAR(pop->transform().position().y, at.y, 1e-4);
  // Made two thirds of the template's size.
  GameObject* model = w.Instantiate(lm->templates.popupScore);
  EXPECT_NEAR(pop->transform().localScale.x, model->transform().localScale.x / 1.5f, 1e-5);
  // The colours are copied out before the model is destroyed, because the second number is
  // compared with them later.
  const Color templateColor = model->GetComponent<Text>()->color;
  const Color templateOutline = model->GetComponent<Text>()->style.outlineColor;
  w.DestroyImmediate(model);

  // An ingredient's colour has no entry: the number keeps the template's colours.
  lm->PopupScore(10, at, 1001);
  // No frame has run since the first number appeared, so both are present and the newer one is
  // last.
  numbers = FloatingNumbers(w);
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers.back()->GetComponent<Text>()->color, templateColor);
  EXPECT_EQ(numbers.back()->GetComponent<Text>()->style.outlineColor, templateOutline);

  f.game().RunSeconds(0.35);
  EXPECT_TRUE(FloatingNumbers(w).empty());

  // Switched off, the score still counts but nothing floats.
  lm->goals.showPopupScores = false;
  const int before = LevelManager::Score;
  lm->PopupScore(10, at, 0);
  EXPECT_EQ(LevelManager::Score, before + 10);
  EXPECT_TRUE(FloatingNumbers(w).empty());
}

// Where the floating numbers' glyphs are drawn this frame, in screen pixels.
std::vector<ClipRect> DrawnNumbers(World& w) {
  // A missing layer or canvas gives an empty list, which the caller's check on the count turns
  // into a failure.
  std::vector<ClipRect> out;
  GameObject* layer = w.Find("CanvasScore");
  const Canvas* canvas = layer ? layer->GetComponent<Canvas>() : nullptr;
  if (!canvas) return out;
  std::vector<UIItem> items;
  CollectCanvas(*canvas, ViewOf(w), items);
  for (const UIItem& it : items) {
    const Text* t = it.obj->GetComponent<Text>();
    if (!t || t->text.empty()) continue;
    TextStyle st = t->style;
    // The rectangle comes already laid out for the view, while the style is still in the text's
    // own units. Size and outline must be scaled alike, or the measured bounds would not match
    // what is drawn.
    st.size *= it.scale;
    st.outline *= it.scale;
    if (const TextLayout* l = Font::Default()->Layout(t->text, it.rect.x0, it.rect.y0, it.rect.x1, it.rect.y1, st))
      out.push_back(l->bounds);
  }
  return out;
}

// Neighbouring pieces' numbers ("100" beside "10") are laid out clear of each other, and a move's
// total comes once, larger, where the move was made.
TEST(ScoreStars, FloatingNumbersStayClearOfEachOtherAndAMoveShowsItsTotal) {
  BoardFixture f(PlainLevel(7, 7, 5));
  LevelManager* lm = f.lm();
  World& w = f.world();
  for (GameObject* g : FloatingNumbers(w)) w.DestroyImmediate(g);
  const Vector3 step = f.CellCenter(1, 0) - f.CellCenter(0, 0);
  const int values[] = {100, 10, 100, 10, 1000, 10};
  // In steps of one cell the offsets are 0, 0.5, 0, 1.5, 2 and 0: three numbers start on the same
  // spot and the others close by, so they would overlap if left where they were asked for.
  for (int k = 0; k < 6; ++k) lm->PopupScore(values[k], f.CellCenter(1, 3) + step * (k % 3 == 2 ? 0.0f : k * 0.5f), 0);
  f.game().RunFrame();
  const std::vector<ClipRect> drawn = DrawnNumbers(w);
  // Checked before the pairs, since a number that was not drawn could not overlap anything and
  // would let the loop pass.
  ASSERT_EQ(drawn.size(), 6u);
  for (size_t a = 0; a < drawn.size(); ++a)
    for (size_t b = a + 1; b < drawn.size(); ++b)
      EXPECT_TRUE(drawn[a].Intersect(drawn[b]).empty()) << "numbers " << a << " and " << b << " overlap";
  // Lets the six numbers run out before the move is made.
  f.game().RunSeconds(1);

  // Row 2 has a 0 in columns 0, 1 and 3. Moving the last one left completes the line in columns 0
  // to 2.
  f.SetBoard(Art({"x x x x x x x", "x x x x x x x", "0 0 x 0 x x x", "x x x x x x x", "x x x x x x x", "x x x x x x x",
                  "x x x x x x x"}));
  const int before = LevelManager::Score;
  f.Swap(3, 2, -1, 0);
  ASSERT_TRUE(f.game().Settle());
  const std::vector<GameObject*> totals = ChildrenNamed(w, "CanvasScore", "MoveScore");
  ASSERT_EQ(totals.size(), 1u);
  // The total must equal everything scored from the swap until the board came to rest, including
  // any lines made by falling pieces.
  EXPECT_EQ(totals[0]->GetComponent<Text>()->text, std::to_string(LevelManager::Score - before));
  EXPECT_GT(totals[0]->transform().localScale.x, 1.0f);  // larger than a piece's number
  // Column 2 is where the dragged piece landed; the middle of the line would be column 1.
  EXPECT_NEAR(totals[0]->transform().position().x, f.CellCenter(2, 2).x, 0.01f);
}

}  // namespace
}  // namespace bg::testing
