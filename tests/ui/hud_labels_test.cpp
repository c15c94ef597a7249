// The level screen's labels, each found by its object name: what they show, the limit's warning
// colours and sounds, the goal sentence, the limit kind, and the star bar.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "support/board_fixture.h"
#include "support/goal_levels.h"
#include "support/hud_helpers.h"
#include "ui/counter.h"
#include "ui/progress_bar.h"

namespace bg::testing {
namespace {

// The search starts at the HUD, so a part of the same name in another window cannot be picked up.
GameObject* HudPart(World& w, const std::string& name) { return FindDescendant(FindUI(w, "Canvas", "HUD"), name); }

// Labels take their text from the level as a frame runs, so one frame is run before reading. Each
// call therefore also moves the game on by a frame, which matters to tests with a countdown.
std::string HudText(BoardFixture& f, const std::string& name) {
  f.game().RunFrame();
  return TextOf(HudPart(f.world(), name));
}

TEST(HudLabels, EachLabelShowsWhatItsNameSays) {
  BoardFixture f(GoalLevel(1, "0/20", "1234/2000/3000", "COLLECT COUNT 7/9\nCOLLECT ITEMS 1/2\n"));
  LevelManager* lm = f.lm();
  LevelManager::Score = 321;
  // The level is changed after it has started, so the labels must follow the live values and not
  // those of the level's text, such as the counts 7 and 9.
  lm->level.TargetBlocks(4);
  lm->level.ingrCountTarget = {6, 0};
  InitScript::Gems = 17;
  InitScript::Lifes = 3;
  // The running game and the saved preferences are given the same number of lives, so neither can
  // overrule the other.
  PlayerPrefs::SetInt("Lifes", 3);
  PlayerPrefs::SetInt("OpenLevel", 12);
  // With no saved score for level 12, the best score reads as 0. The key is "Score" followed by
  // the number in OpenLevel.
  PlayerPrefs::DeleteKey("Score12");
  // A collect level hides the jelly and score panels; labels only refresh while shown.
  lm->goals.blocksObject->SetActive(true);
  lm->goals.scoreTargetObject->SetActive(true);
  const std::pair<const char*, std::string> expected[] = {
      {"Score", "321"},     {"TargetBlocks", "4"},   {"TargetIngr1", "6"},
      {"TargetIngr2", "0"}, {"TargetScore", "1234"}, {"Gems", "17"},
      {"Lifes", "3"},       {"Level", "12"},         {"BestScore", Localisation::GetString("BestScore") + "0"},
  };
  for (const auto& [name, text] : expected) EXPECT_EQ(HudText(f, name), text) << name;

  // Saved while the label is already showing: it is picked up on the next frame without reopening
  // the level.
  PlayerPrefs::SetInt("Score12", 4500);
  EXPECT_EQ(HudText(f, "BestScore"), Localisation::GetString("BestScore") + "4500");
}

// Runs until the countdown has just taken a second, so the next one is a whole second away.
void AfterTick(BoardFixture& f) {
  // Ends on the first frame that changes Limit. The bound of 70 frames keeps a limit that does not
  // move, as in a level that is not counting, from looping for good.
  const int before = f.lm()->level.Limit;
  for (int i = 0; i < 70 && f.lm()->level.Limit == before; ++i) f.game().RunFrame();
}

int Count(const std::vector<std::string>& sounds, const std::string& name) {
  int n = 0;
  for (const auto& s : sounds) n += s == name;
  return n;
}

// 95 seconds read as one minute and 35. The alert begins at 30 itself, 31 still being normal, and
// needs the Playing state: the same 9 seconds show normal colours while paused.
TEST(HudLabels, TimeLimitShowsMinutesAndSecondsInAlertColoursNearTheEnd) {
  BoardFixture f(GoalLevel(0, "1/95", "100000/200000/300000"));
  LevelManager* lm = f.lm();
  struct Case {
    int limit;
    GameState state;
    const char* text;
    bool alert;
  };
  const Case cases[] = {
      {95, GameState::Playing, "01:35", false}, {31, GameState::Playing, "00:31", false},
      {30, GameState::Playing, "00:30", true},  {9, GameState::Playing, "00:09", true},
      {9, GameState::Pause, "00:09", false},    {600, GameState::Playing, "10:00", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // The limit is written right after a tick, so the single frame run by HudText cannot take a
    // second off before the text is read.
    AfterTick(f);
    lm->flow.GameStatus = c.state;
    lm->level.Limit = c.limit;
    EXPECT_EQ(HudText(f, "Limit"), c.text);
    auto* t = HudPart(f.world(), "Limit")->GetComponent<Text>();
    EXPECT_EQ(t->color, c.alert ? Counter_::kAlertText : Counter_::kNormalText);
    EXPECT_EQ(t->style.outlineColor, c.alert ? Counter_::kAlertOutline : Counter_::kNormalOutline);
    // The minutes-and-seconds form is drawn at 0.68 of full size; the count of moves stays at 1.
    EXPECT_FLOAT_EQ(t->transform().localScale.x, 0.68f);
  }
}

TEST(HudLabels, TimeWarningSoundsAtOnceAndThenEveryThirtySeconds) {
  BoardFixture f(GoalLevel(0, "1/95", "100000/200000/300000"));
  LevelManager* lm = f.lm();
  NameSounds({"timeOut"});
  AfterTick(f);
  // Taking the sounds empties the record, so the count below covers only what is heard after the
  // limit drops to 30.
  f.game().audio().TakeSounds();
  // The first warning falls within two frames. The next 29.5 seconds, run in two parts, must be
  // silent, and the one second after that crosses the 30-second mark and brings exactly one more.
  lm->level.Limit = 30;
  f.game().RunFrames(2);
  EXPECT_EQ(Count(f.game().audio().TakeSounds(), "timeOut"), 1);
  f.game().RunSeconds(15);
  // Fifteen seconds have been used of the 30, and 15.5 are still to run. Without the refill the
  // time would be up before the repeat; 29 is still within the alert, so the warning is not set
  // going afresh.
  lm->level.Limit = 29;  // keep the level going past the repeat
  f.game().RunSeconds(14.5);
  EXPECT_EQ(Count(f.game().audio().TakeSounds(), "timeOut"), 0);
  f.game().RunSeconds(1);
  EXPECT_EQ(Count(f.game().audio().TakeSounds(), "timeOut"), 1);
}

// The steps share one level, so the order counts. Five sounds once, 4 and 1 stay red but silent, 6
// goes back to normal and arms the warning again, and the second 5 sounds. Zero is still an alert
// but adds no sound.
TEST(HudLabels, MoveLimitWarnsOnceAtFiveMovesUntilMovesAreAdded) {
  BoardFixture f(GoalLevel(0, "0/20", "100000/200000/300000"));
  LevelManager* lm = f.lm();
  NameSounds({"alert"});
  f.game().audio().TakeSounds();
  struct Step {
    int limit;
    bool alert;
    int sounds;
  };
  // Down past the warning, then five bought moves on top and down again.
  const Step steps[] = {{7, false, 0}, {6, false, 0}, {5, true, 1}, {4, true, 0},
                        {1, true, 0},  {6, false, 0}, {5, true, 1}, {0, true, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.limit);
    lm->level.Limit = s.limit;
    EXPECT_EQ(HudText(f, "Limit"), std::to_string(s.limit));
    auto* t = HudPart(f.world(), "Limit")->GetComponent<Text>();
    EXPECT_EQ(t->color, s.alert ? Counter_::kAlertText : Counter_::kNormalText);
    EXPECT_FLOAT_EQ(t->transform().localScale.x, 1);
    // Taken at every step, so each count belongs to that step alone.
    EXPECT_EQ(Count(f.game().audio().TakeSounds(), "alert"), s.sounds);
  }
}

TEST(HudLabels, GoalSentenceAndLimitKindFollowTheLevel) {
  BoardFixture f(GoalLevel(0, "0/20", "3000/4000/5000"));
  LevelManager* lm = f.lm();
  EXPECT_EQ(HudText(f, "MovesLabel"), Localisation::GetString("Moves"));
  const std::pair<Target, const char*> sentences[] = {{Target::BLOCKS, "CollectAllBlocks"},
                                                      {Target::INGREDIENT, "CollectAllArtifacts"},
                                                      {Target::COLLECT, "CollectTheItems"}};
  for (const auto& [target, key] : sentences) {
    // The target changes in the running level, and the sentence must follow it on the next frame.
    lm->level.target = target;
    EXPECT_EQ(HudText(f, "TargetDescription1"), Localisation::GetString(key)) << key;
  }
  lm->level.target = Target::SCORE;
  std::string expected = Localisation::GetString("GetScores");
  // Checked first because replacing at npos would throw instead of failing the test with a
  // message.
  ASSERT_NE(expected.find("%n"), std::string::npos);
  // The number is the first of the three star thresholds, 3000; the 2 is the length of "%n".
  expected.replace(expected.find("%n"), 2, "3000");
  EXPECT_EQ(HudText(f, "TargetDescription1"), expected);

  // A second level of its own, since the limit kind is given by the level's text: "0/20" counts
  // moves and "1/60" seconds.
  BoardFixture timed(GoalLevel(0, "1/60", "3000/4000/5000"));
  EXPECT_EQ(HudText(timed, "MovesLabel"), Localisation::GetString("Timer"));
}

TEST(HudLabels, EveryPlaceholderOfTheScoreSentenceTakesTheThreshold) {
  BoardFixture f(GoalLevel(0, "0/20", "3000/4000/5000"));
  Localisation::GetString("GetScores");
  const std::string file = Localisation::newbyLanguage();
  // An empty name would leave the path below pointing at the Resources folder instead of a file.
  ASSERT_FALSE(file.empty());
  WriteFileText((std::filesystem::path(Application::dataPath()) / "BerryGrove" / "Resources" / file).string(),
                "<Strings><String name=\"GetScores\">%n points: get %n!%n</String></Strings>");
  // Strings already read would otherwise be used again; after the reset the label's lookup finds
  // the sentence just written.
  Localisation::ResetForTests();
  // Placeholders stand at the start, in the middle and at the very end, so a replacement that
  // stops after the first one or misses the last is noticed.
  EXPECT_EQ(HudText(f, "TargetDescription1"), "3000 points: get 3000!3000");
  Localisation::ResetForTests();  // the next test reads the shipped strings again
}

TEST(HudLabels, GoalIconsTickOnceTheirPartOfTheGoalIsDone) {
  BoardFixture f(GoalLevel(1, "0/20", "1000/2000/3000", "COLLECT COUNT 7/9\nCOLLECT ITEMS 1/2\n"));
  LevelManager* lm = f.lm();
  lm->goals.blocksObject->SetActive(true);
  lm->goals.scoreTargetObject->SetActive(true);
  // Runs a frame so the ticks catch up, then gives them in the order first item, second item,
  // jelly, score.
  auto ticks = [&] {
    f.game().RunFrame();
    std::vector<bool> shown;
    for (const char* icon : {"Ingr1", "Ingr2", "Jelly", "ScoreGoal"})
      shown.push_back(HudPart(f.world(), icon)->Find("Done")->activeSelf());
    return shown;
  };
  // Everything is still open here: the counts are 7 and 9, three blocks remain, and 999 is one
  // point short of the first star.
  lm->level.TargetBlocks(3);
  LevelManager::Score = 999;
  EXPECT_EQ(ticks(), std::vector<bool>({false, false, false, false}));
  // Only the first count is at zero, so only its own icon ticks; the other 9 are still to be
  // collected.
  lm->level.ingrCountTarget = {0, 9};
  EXPECT_EQ(ticks(), std::vector<bool>({true, false, false, false}));
  lm->level.ingrCountTarget = {0, 0};
  lm->level.TargetBlocks(0);
  // Exactly the threshold is enough.
  LevelManager::Score = 1000;
  EXPECT_EQ(ticks(), std::vector<bool>({true, true, true, true}));
}

TEST(HudBoostBar, ShowsTheStockOrAPlusAndLocksWhileAnotherBoostIsArmed) {
  BoardFixture f(GoalLevel(0, "0/20", "3000/4000/5000"));
  World& w = f.world();
  GameObject* bomb = HudPart(w, "Bomb");
  GameObject* hand = HudPart(w, "Hand");
  ASSERT_TRUE(bomb && hand);
  // The stock is read from the preferences under the boost's name, and the frame run below brings
  // the icons up to date.
  PlayerPrefs::SetInt("Bomb", 2);
  PlayerPrefs::SetInt("Hand", 0);
  f.game().RunFrame();
  EXPECT_EQ(TextOf(bomb->Find("Indicator/Image/Count")), "2");
  EXPECT_TRUE(bomb->Find("Indicator/Image")->activeSelf());
  EXPECT_FALSE(bomb->Find("Indicator/Plus")->activeSelf());
  EXPECT_FALSE(hand->Find("Indicator/Image")->activeSelf());  // nothing left: a plus instead
  EXPECT_TRUE(hand->Find("Indicator/Plus")->activeSelf());

  // With stock left, a tap arms the boost instead of opening the shop. The locks on the other
  // icons are looked for only after another frame.
  ASSERT_TRUE(TapUI(f.game(), bomb));
  EXPECT_EQ(f.lm()->ActivatedBoost(), bomb->GetComponent<BoostIcon>());
  f.game().RunFrame();
  EXPECT_TRUE(hand->Find("Lock")->activeSelf());
  EXPECT_FALSE(hand->Find("Indicator")->activeSelf());
  EXPECT_FALSE(bomb->Find("Lock")->activeSelf());
}

TEST(StarBar, MarkersSitAtTheirThresholdsInWholePercentsAndStartUnlit) {
  BoardFixture f(GoalLevel(0, "0/20", "1000/2500/3000"));
  ProgressBarScript* bar = ProgressBarScript::Instance;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->stars.size(), 3u);
  const float w = bar->GetComponent<RectTransform>()->size.x;
  // 1000 of 3000 is 33 percent, 2500 is 83; the last marker stays at the bar's end.
  EXPECT_FLOAT_EQ(bar->stars[0]->transform().localPosition.x, w * 33 / 100 - w / 2);
  // Positions count from the bar's middle, hence the half width taken off. 2500 of 3000 is 83.3
  // percent, cut to 83, which puts the marker at 0.33 of the width right of the middle.
  EXPECT_FLOAT_EQ(bar->stars[1]->transform().localPosition.x, w * 83 / 100 - w / 2);
  EXPECT_FLOAT_EQ(bar->stars[2]->transform().localPosition.x, w / 2);
  // The first child of a marker is its lit star, hidden until the score gets there.
  for (auto& marker : bar->stars) EXPECT_FALSE(marker->children().front()->activeSelf());
  EXPECT_FLOAT_EQ(bar->fill(), 0);
}

TEST(StarBar, TheNextLevelStartsWithAnEmptyBarAndUnlitStars) {
  BoardFixture f(PlainLevel());
  LevelManager* lm = f.lm();
  // Enough to fill the bar and light the third star, so there is something to clear. The asserts
  // below make sure of that before the level is left.
  lm->PopupScore(1000, {0, 0, 0}, 0);
  f.game().RunFrame();
  ASSERT_FLOAT_EQ(ProgressBarScript::Instance->fill(), 1);
  ASSERT_TRUE(lm->goals.star3Anim->activeSelf());

  lm->gameStatus(GameState::Map);
  f.game().RunFrame();
  // The same level is opened again, so whatever is still lit or filled could only have been left
  // over from the first round.
  f.game().session().OpenLevelDirect(BoardFixture::kLevel);
  f.game().RunFrames(3);
  EXPECT_EQ(LevelManager::Score, 0);
  EXPECT_FLOAT_EQ(ProgressBarScript::Instance->fill(), 0);
  for (const auto& mark : {lm->goals.star1Anim, lm->goals.star2Anim, lm->goals.star3Anim})
    EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(HudText(f, "Score"), "0");
}

TEST(StarBar, FillStaysWithinTheBarAndStartsAgainOnceFull) {
  BoardFixture f(PlainLevel());
  ProgressBarScript* bar = ProgressBarScript::Instance;
  ASSERT_NE(bar, nullptr);
  bar->UpdateDisplay(0.4f);
  EXPECT_FLOAT_EQ(bar->fill(), 0.4f);
  EXPECT_FALSE(bar->IsFull());
  bar->AddValue(0.3f);
  EXPECT_FLOAT_EQ(bar->fill(), 0.7f);
  // 0.7 plus 0.5 would be 1.2; the fill is held at 1.
  bar->AddValue(0.5f);
  EXPECT_FLOAT_EQ(bar->fill(), 1);
  // Asking IsFull on a full bar also empties it, as the next line shows, so a second call would no
  // longer say full. On a bar below full, as at 0.4 above, asking changes nothing.
  EXPECT_TRUE(bar->IsFull());
  EXPECT_FLOAT_EQ(bar->fill(), 0);
  // UpdateDisplay sets the fill outright, where AddValue adds to it; a negative value is held at
  // 0.
  bar->UpdateDisplay(-2);
  EXPECT_FLOAT_EQ(bar->fill(), 0);
  bar->UpdateDisplay(0.5f);
  bar->ResetBar();
  EXPECT_FLOAT_EQ(bar->fill(), 0);
}

}  // namespace
}  // namespace bg::testing
