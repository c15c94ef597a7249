// The score of a level: stars and their marks at the thresholds, the star sounds, the star bar's
// fill and the floating numbers.
#include <string>
#include <vector>

#include "engine/ui.h"
#include "support/board_fixture.h"
#include "support/hud_helpers.h"
#include "ui/progress_bar.h"

namespace bg::testing {
namespace {

// The order is fixed, first star to third, so one comparison with a row's marks checks all three
// at once.
std::vector<bool> MarksShown(const LevelManager& lm) {
  return {lm.star1Anim->activeSelf(), lm.star2Anim->activeSelf(), lm.star3Anim->activeSelf()};
}

// Every floating number now on the score layer.
std::vector<GameObject*> FloatingNumbers(World& w) { return ChildrenNamed(w, "CanvasScore", "PopupScore"); }

// One row of the threshold table. The score is the total to reach, not the gain; stars and marks
// are the state at that total, while sounds lists just what was played since the row before.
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
  // Empties the list of sounds, so that nothing played while the level was set up is counted
  // against the first row, which expects none.
  f.game().audio().TakeSounds();
  const StarStep steps[] = {
      {99, 0, {false, false, false}, {}},      {100, 1, {true, false, false}, {"star1"}},
      {199, 1, {true, false, false}, {}},      {299, 2, {true, true, false}, {"star2"}},
      {300, 3, {true, true, true}, {"star3"}}, {5000, 3, {true, true, true}, {}},
  };
  // Score is static and not part of this level manager, so it is set explicitly before the first
  // gain is worked out from it.
  LevelManager::Score = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.score);
    // PopupScore takes a gain, so each total is turned into a difference: 99, then 1, 99, 100, 1
    // and 4700. The rows must therefore stay in rising order.
    lm->PopupScore(s.score - LevelManager::Score, {0, 0, 0}, 0);
    EXPECT_EQ(LevelManager::Score, s.score);
    EXPECT_EQ(lm->stars, s.stars);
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
  // A single gain from 0 to 1000 passes 100, 200 and 300 together; each star must still play its
  // own sound, in order.
  lm->PopupScore(1000, {0, 0, 0}, 0);
  EXPECT_EQ(lm->stars, 3);
  EXPECT_EQ(MarksShown(*lm), std::vector<bool>({true, true, true}));
  EXPECT_EQ(f.game().audio().TakeSounds(), std::vector<std::string>({"star1", "star2", "star3"}));

  // The count is what the level has earned: a lower score later takes nothing back.
  LevelManager::Score = 150;
  // Called directly because PopupScore would add to the score. On its own 150 is worth one star,
  // so a count simply recomputed from the score would fall from 3 to 1.
  lm->CheckStars();
  EXPECT_EQ(lm->stars, 3);
  EXPECT_TRUE(f.game().audio().TakeSounds().empty());
}

TEST(ScoreStars, TheStarBarFillsTowardTheThreeStarScore) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  ProgressBarScript* bar = ProgressBarScript::Instance;
  ASSERT_NE(bar, nullptr);
  LevelManager::Score = 0;
  // The gains add up to totals of 0, 75, 150, 300 and 1200. The fill is the total over 300, so 75
  // gives 0.25, and it stops at 1.
  const struct {
    int gain;
    float fill;
  } steps[] = {{0, 0}, {75, 0.25f}, {75, 0.5f}, {150, 1}, {900, 1}};
  for (const auto& s : steps) {
    lm->PopupScore(s.gain, {0, 0, 0}, 0);
    EXPECT_FLOAT_EQ(bar->fill(), s.fill) << "at " << LevelManager::Score;
  }
}

TEST(ScoreStars, FloatingNumberShowsTheGainInThePieceColourAndGoesAway) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  World& w = f.world();
  // Clears numbers already on the layer, so the counts below cover this test's own.
  for (GameObject* g : FloatingNumbers(w)) w.DestroyImmediate(g);
  ASSERT_GE(lm->scoresColors.size(), 3u);

  const Vector3 at{1.5f, -2, 0};
  lm->PopupScore(60, at, 2);
  auto numbers = FloatingNumbers(w);
  ASSERT_EQ(numbers.size(), 1u);
  GameObject* pop = numbers.front();
  auto* t = pop->GetComponent<Text>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "60");
  EXPECT_EQ(t->color, lm->scoresColors[2]);
  EXPECT_EQ(t->style.outlineColor, lm->scoresColorsOutline[2]);
  EXPECT_NEAR(pop->transform().position().x, at.x, 1e-4);
  EXPECT_NEAR(pop->transform().position().y, at.y, 1e-4);
  // Made two thirds of the template's size.
  GameObject* model = w.Instantiate(lm->popupScore);
  EXPECT_NEAR(pop->transform().localScale.x, model->transform().localScale.x / 1.5f, 1e-5);
  const Color templateColor = model->GetComponent<Text>()->color;
  const Color templateOutline = model->GetComponent<Text>()->style.outlineColor;
  w.DestroyImmediate(model);

  // An ingredient's colour has no entry: the number keeps the template's colours.
  lm->PopupScore(10, at, 1001);
  // No time has run since the first number, so both are present and the newer one is last.
  numbers = FloatingNumbers(w);
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers.back()->GetComponent<Text>()->color, templateColor);
  EXPECT_EQ(numbers.back()->GetComponent<Text>()->style.outlineColor, templateOutline);

  f.game().RunSeconds(0.35);
  EXPECT_TRUE(FloatingNumbers(w).empty());

  // Switched off, the score still counts but nothing floats.
  lm->showPopupScores = false;
  const int before = LevelManager::Score;
  lm->PopupScore(10, at, 0);
  EXPECT_EQ(LevelManager::Score, before + 10);
  EXPECT_TRUE(FloatingNumbers(w).empty());
}

}  // namespace
}  // namespace bg::testing
