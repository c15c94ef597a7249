// The mini-map and the pictures that tell a level's goal: the ten level buttons of a group with
// their numbers, stars, locks and goals, the goal read from a level's file, the goal icons and
// numbers beside the stones on the map, and the plain level marker.
#include <gtest/gtest.h>

#include <string>

#include "art/sprites.h"
#include "engine/log.h"
#include "engine/render.h"
#include "support/map_helpers.h"
#include "ui/animation_manager.h"
#include "ui/level_button.h"
#include "ui/level_marker.h"
#include "ui/map_target_icon.h"

namespace bg::testing {
namespace {

// Only the mode and limit lines differ between the files made here; size, colours and star scores
// are the same in each.
std::string LevelFile(const char* mode, const char* limit) {
  return std::string(mode) + "\nSIZE 9/9\n" + limit + "\nCOLOR LIMIT 5\nSTARS 100/200/300\n";
}

TEST(MiniMap, ShowsTheGroupsTenLevelsWithTheirStarsLocksAndGoals) {
  // The pairs are level and stars. Level 14 has none but is open because 13 has been won, and 15
  // is locked because 14 has not.
  MapGame g({{1, 3}, {10, 1}, {11, 3}, {12, 2}, {13, 1}});
  g.WriteLevel(12, LevelFile("MODE 2", "LIMIT 1/60"));  // bring the ingredients down, against the clock
  g.WriteLevel(14, LevelFile("MODE 3", "LIMIT 0/20"));  // clear the jelly
  MiniMap& mini = *MiniMap::Instance;
  // Groups count from 0 while the number shown counts from 1: group 1 is written as "2" and holds
  // the levels from 11 on, so level 11 sits at LevelButtons[0].
  mini.ShowMiniMap(1);
  EXPECT_TRUE(mini.shown());
  EXPECT_EQ(MiniMap::LaspOpenNumber, 1);
  EXPECT_EQ(mini.Number->text, "2");

  struct Row {
    int level, stars;
    bool locked;
    // The index handed to GoalIconSprite: 4 for the ingredients of level 12, 3 for the jelly of
    // level 14, and 0 for the other rows.
    int goalPicture;
  };
  const Row rows[] = {{11, 3, false, 0}, {12, 2, false, 4}, {13, 1, false, 0}, {14, 0, false, 3}, {15, 0, true, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    const LevelButton& b = *mini.LevelButtons[static_cast<size_t>(r.level - 11)];
    EXPECT_EQ(b.number, r.level);
    EXPECT_EQ(b.NumberText->text, std::to_string(r.level));
    // Stars fill from the first one up: with 2 stars, Star1 and Star2 are on and Star3 is off.
    EXPECT_EQ(b.Star1->activeSelf(), r.stars > 0);
    EXPECT_EQ(b.Star2->activeSelf(), r.stars > 1);
    EXPECT_EQ(b.Star3->activeSelf(), r.stars > 2);
    EXPECT_EQ(b.Locked->activeSelf(), r.locked);
    // A lock is more than a picture: the button under it must not take presses either.
    EXPECT_EQ(b.GetComponent<Button>()->interactable, !r.locked);
    EXPECT_EQ(b.TargetImage->sprite, Art::GoalIconSprite(r.goalPicture));
  }
}

TEST(MiniMap, ALevelWithoutAFileShowsNoGoalAndAButtonPressChoosesTheLevel) {
  MapGame g({{1, 1}, {2, 1}}, 2);
  g.WriteLevel(1, LevelFile("MODE 1", "LIMIT 0/20"));
  MiniMap& mini = *MiniMap::Instance;
  mini.ShowMiniMap(0);
  // The same button showed a goal for a level with a file before.
  EXPECT_TRUE(mini.LevelButtons[0]->TargetImage->gameObject()->activeSelf());
  // Index 2 is level 3, which has no file. The whole picture object is switched off, so no goal
  // from an earlier level can stay visible.
  EXPECT_FALSE(mini.LevelButtons[2]->TargetImage->gameObject()->activeSelf());

  LogCapture log;
  ASSERT_TRUE(g.game().TapElement(MiniMapButton(g.world(), 2)));
  EXPECT_TRUE(log.Contains("Level Selected"));
  EXPECT_TRUE(PopupOpen("MenuPlay"));
  EXPECT_EQ(PlayerPrefs::GetInt("OpenLevel"), 2);
}

TEST(LevelGoal, IsReadFromTheModeAndLimitLinesOfTheLevelFile) {
  TempDir dir("berrygrove-goal");
  dir.UseAsResourceRoot("res");
  dir.UseAsDataPath("data");
  struct Case {
    const char* what;
    const char* text;  // null: no file
    // Tells only whether the file was there. A file whose lines cannot be read still counts as
    // found.
    bool found;
    Target tar;
    LIMIT limit;
  };
  // The first number after LIMIT picks the kind, 1 for time and 0 for moves; modes 1, 2 and 3 give
  // COLLECT, INGREDIENT and BLOCKS. "MODEMODE 1" is read as mode 1 once both words are taken out.
  const Case cases[] = {
      {"ingredients on time", "MODE 2\nSIZE 9/9\nLIMIT 1/60\n", true, Target::INGREDIENT, LIMIT::TIME},
      {"Windows line ends", "MODE 3\r\nLIMIT 0/25\r\n", true, Target::BLOCKS, LIMIT::MOVES},
      {"empty lines and every MODE taken out", "\n\nMODEMODE 1\n\nLIMIT 1\n", true, Target::COLLECT, LIMIT::TIME},
      {"lines that cannot be read change nothing", "MODE seven\nLIMIT /5\nMODE 9\n", true, Target::SCORE, LIMIT::MOVES},
      {"no file", nullptr, false, Target::SCORE, LIMIT::MOVES},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a level number of its own, so no case reads the file of an earlier one. The
    // last is number 5, for which nothing is written.
    ++n;
    if (c.text) dir.File("res/Levels/" + std::to_string(n) + ".txt", c.text);
    // These starting values must survive a missing file or an unreadable line: "MODE 9" leaves
    // SCORE and "LIMIT /5" leaves MOVES.
    Target tar = Target::SCORE;
    LIMIT limit = LIMIT::MOVES;
    EXPECT_EQ(LoadLevelGoal(n, tar, limit), c.found);
    EXPECT_EQ(tar, c.tar);
    EXPECT_EQ(limit, c.limit);
  }
}

TEST(MapTargetIcon, ShowsTheGoalOfItsLevelATenthOfASecondAfterTheMapOpensAndTheNumberBesideIt) {
  MapGame g({}, 0);
  g.WriteLevel(7, LevelFile("MODE 2", "LIMIT 1/45"));
  g.WriteLevel(8, LevelFile("MODE 3", "LIMIT 0/20"));
  g.game().level()->gameStatus(GameState::Map);  // the map opens afresh
  auto icon = [&](int n) { return g.map().GetLevel(n)->gameObject()->Find("Target")->GetComponent<SpriteRenderer>(); };
  // The icon comes with a delay, so right after the map opens the sprite is still empty; 0.12
  // seconds is just past the tenth of a second it waits.
  EXPECT_EQ(icon(7)->sprite, nullptr);
  g.game().RunSeconds(0.12);
  EXPECT_EQ(icon(7)->sprite, Art::GoalIconSprite(4));
  EXPECT_EQ(icon(8)->sprite, Art::GoalIconSprite(3));
  EXPECT_EQ(icon(9)->sprite, nullptr);  // no file: nothing to show
  EXPECT_EQ(icon(7)->GetComponent<MapTargetIcon>()->num, 7);
  // The number stands on open stones only.
  EXPECT_EQ(TextOf(g.map().GetLevel(1)->gameObject()->Find("Label/Number")), "1");
  // No level has been won in this game, so stone 7 is closed, and its whole label is switched off
  // rather than showing an empty text.
  EXPECT_FALSE(g.map().GetLevel(7)->gameObject()->Find("Label")->activeSelf());
}

TEST(LevelMarker, ShowsItsNumberOnceTheLevelBeforeHasABestScoreAndItsStoredStars) {
  struct Case {
    int previousScore, stars;
  };
  for (const Case c : {Case{0, 0}, Case{120, 2}}) {
    SCOPED_TRACE(c.previousScore);
    World w;
    PlayerPrefs::Use(nullptr);
    // Score4 belongs to the level before number 5. It alone decides the lock and the number, while
    // the stars come from level 5's own key.
    PlayerPrefs::SetInt("Score4", c.previousScore);
    PlayerPrefs::SetInt(InitScript::GetLevelKey(5), c.stars);
    GameObject* g = w.CreateGameObject("Level5");
    GameObject* lock = w.CreateGameObject("Lock", g);
    GameObject* label = w.CreateGameObject("Label", g);
    label->AddComponent<Text>();
    // All stars start switched off, so those found on afterwards were switched on by the marker.
    for (int k = 1; k <= 3; ++k) w.CreateGameObject("Star" + std::to_string(k), g)->SetActive(false);
    auto* marker = g->AddComponent<bg::Level>();
    marker->number = 5;
    marker->lockimage = lock;
    marker->label = label->GetComponent<Text>();
    // The marker's fields are filled in before this frame, and the one frame must be enough for
    // lock, label and stars to be set.
    w.RunFrame(1.0 / 60);
    EXPECT_EQ(lock->activeSelf(), c.previousScore == 0);
    // A best score of 0 leaves the text empty and the lock on; 120 gives "5" with the lock off.
    EXPECT_EQ(label->GetComponent<Text>()->text, c.previousScore ? "5" : "");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g->Find("Star" + std::to_string(k))->activeSelf(), k <= c.stars) << k;
  }
}

}  // namespace
}  // namespace bg::testing
