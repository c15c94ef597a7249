// Scenario scripts: what the parser refuses, what a dump holds, a board set by hand, a swap the
// game refuses and one it takes, a level file played under another number, the map played
// through its buttons, and lives given back across restarts of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "app/common/scenario.h"
#include "app/tool_run.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/level/level_manager.h"
#include "platform/prefs_store.h"
#include "progress/init_script.h"
#include "scenes/scenes.h"

namespace bg {
namespace {

using nlohmann::json;
using testing::Lines;
using testing::RunTool;
using testing::TempDir;

// 5 x 5, ten moves, four colours; the middle row is jelly.
constexpr const char* kLevel =
    "MODE 0\nSIZE 5/5\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 100/200/300\n"
    "10 10 10 10 10\n10 10 10 10 10\n20 20 20 20 20\n10 10 10 10 10\n10 10 10 10 10\n";

// No line anywhere; swapping (2,0) with its right neighbour lines up three 0s in the top row,
// swapping (0,4) with its right neighbour lines up nothing.
const std::vector<std::string> kBoard = {"0 0 1 0 2", "1 2 3 1 3", "2 3 1 2 1", "3 1 2 3 2", "1 2 3 1 3"};

// The block is seven script lines long: "board", the five rows of kBoard and "end". Tests that
// check reported line numbers count on that length, so adding a row to kBoard shifts each number
// after it.
std::string BoardLines() {
  std::string s = "board\n";
  for (const auto& r : kBoard) s += r + "\n";
  return s + "end\n";
}

// Each output line is parsed as one JSON document, in the order in which the script's dump
// commands ran, so index 0 is the first dump. A line that is not JSON makes json::parse throw,
// which fails the test.
std::vector<json> Dumps(const std::string& out) {
  std::vector<json> dumps;
  for (const auto& l : Lines(out)) dumps.push_back(json::parse(l));
  return dumps;
}

TEST(ScenarioParse, MalformedLinesAreNamedByNumber) {
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"# no level yet\nseed 3\n", "line 2: the script must start with 'level"},
      {"", "line 0: the script has no 'level' or 'open map' line"},
      {"level 1\nlevel 2\n", "line 2: 'level' given twice"},
      {"level 0\n", "line 1: level number must be 1 or more"},
      {"level a.txt x\n", "line 1: level number must be 1 or more"},
      {"level 1\nseed -4\n", "line 2: seed must be a whole number"},
      {"level 1\n\nswap 1 2 sideways\n", "line 3: direction must be left, right, up or down"},
      {"level 1\nswap 1 two left\n", "line 2: usage: swap COL ROW DIR"},
      {"level 1\ntap 1\n", "line 2: usage: tap COL ROW"},
      {"level 1\nwait -1\n", "line 2: usage: wait SECONDS"},
      {"level 1\nwait soon\n", "line 2: usage: wait SECONDS"},
      {"level 1\nkey enter\n", "line 2: usage: key escape|space|w|l|f2|f3"},
      {"level 1\ndump now\n", "line 2: usage: dump"},
      {"level 1\njump 2\n", "line 2: unknown command 'jump'"},
      {"level 1\nboard\n0 1 2\n", "line 3: 'board' without 'end'"},
      {"level 1\nboard\n0 1 9\nend\n", "line 3: unknown piece token '9'"},
      {"level 1\nboard\n0 1 3x\nend\n", "line 3: unknown piece token '3x'"},
      {"level 1\ntap 0 0\nboard\n0\nend\n", "line 3: 'board' after the first move (line 2)"},
      {"open the map\n", "line 1: usage: open map"},
      {"open map\nlevel 1\n", "line 2: the script starts in a level or on the map, not both"},
      {"level 1\nopen map\n", "line 2: the script starts in a level or on the map, not both"},
      {"open start\nopen start\n", "line 2: 'open start' given twice"},
      {"open start\nlevel 2\n", "line 2: 'open start' starts the script on its own"},
      {"open map\nopen start\n", "line 2: 'open start' starts the script on its own"},
      {"open map\nclick\n", "line 2: usage: click PATH"},
      {"open map\ndrag 1 2 3\n", "line 2: usage: drag X1 Y1 X2 Y2"},
      {"open map\ndrag 1 2 3 -4\n", "line 2: usage: drag X1 Y1 X2 Y2"},
      {"open map\nclock 600\n", "line 2: usage: clock +SECONDS | clock -SECONDS"},
      {"open map\nlogin\n", "line 2: usage: login USER_ID"},
      {"open map\nlogin 1001 1002\n", "line 2: usage: login USER_ID"},
      {"open map\nclock +ten\n", "line 2: usage: clock +SECONDS | clock -SECONDS"},
      {"open map\nclock +-5\n", "line 2: usage: clock +SECONDS | clock -SECONDS"},
      {"open map\nrestart now\n", "line 2: usage: restart [+SECONDS]"},
      {"open map\nnetwork maybe\n", "line 2: usage: network on|off"},
      {"open map\npurchases free\n", "line 2: usage: purchases succeed|fail"},
      {"open map\nads off\n", "line 2: usage: ads fill|fail|never"},
      {"open map\nads\n", "line 2: usage: ads fill|fail|never"},
      {"open map\nad skip\n", "line 2: usage: ad close|watch"},
  };
  for (const auto& c : cases) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(ParseScenario(c.script, s, error)) << c.script;
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.script << " -> " << error;
  }
}

TEST(ScenarioParse, ReadsEveryCommand) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario("# a report\nlevel levels/x.txt 7\nseed 42\n" + BoardLines() +
                                "swap 1 2 up\ntap 3 4\nwait 1.5\nsettle\nkey f2\ndump\n",
                            s, error))
      << error;
  EXPECT_EQ(s.levelPath, "levels/x.txt");
  EXPECT_FALSE(s.levelNumber.has_value());
  EXPECT_EQ(s.playAs, 7);
  EXPECT_EQ(s.seed, 42u);
  ASSERT_EQ(s.steps.size(), 7u);
  EXPECT_EQ(s.steps[0].board.size(), 5u);
  EXPECT_EQ(s.steps[0].boardLines.front(), 5);
  EXPECT_EQ(s.steps[1].line, 11);
  EXPECT_EQ(std::make_pair(s.steps[1].dc, s.steps[1].dr), std::make_pair(0, -1));
  EXPECT_DOUBLE_EQ(s.steps[3].seconds, 1.5);
  EXPECT_EQ(s.steps[5].key, "f2");

  // A line of blanks of any kind is a blank line (a vertical tab alone used to crash the reader).
  ASSERT_TRUE(ParseScenario("level 3\n\v\n \f \n", s, error)) << error;
  EXPECT_EQ(s.levelNumber, 3);
  EXPECT_EQ(s.playAs, 3);
  EXPECT_EQ(s.seed, 1u);
  EXPECT_FALSE(s.openMap);

  ASSERT_TRUE(
      ParseScenario("open map\nclick CanvasGlobal/Main Menu/Play\ndrag 10 20.5 30 40\nclock +600.5\nrestart\n"
                    "restart +1800\nnetwork on\npurchases fail\nclock -90\n",
                    s, error))
      << error;
  EXPECT_TRUE(s.openMap);
  EXPECT_FALSE(s.openStart);
  ASSERT_EQ(s.steps.size(), 8u);
  EXPECT_DOUBLE_EQ(s.steps[7].seconds, -90);  // the clock set back
  EXPECT_TRUE(s.steps[5].kind == ScenarioStep::Kind::Network && s.steps[5].on);
  EXPECT_TRUE(s.steps[6].kind == ScenarioStep::Kind::Purchases && s.steps[6].on);
  EXPECT_EQ(s.steps[0].path, "CanvasGlobal/Main Menu/Play");
  EXPECT_EQ(std::vector<float>({s.steps[1].x1, s.steps[1].y1, s.steps[1].x2, s.steps[1].y2}),
            std::vector<float>({10, 20.5f, 30, 40}));
  EXPECT_DOUBLE_EQ(s.steps[2].seconds, 600.5);
  EXPECT_DOUBLE_EQ(s.steps[3].seconds, 0);
  EXPECT_DOUBLE_EQ(s.steps[4].seconds, 1800);

  ASSERT_TRUE(ParseScenario("open start\ndump\n", s, error)) << error;
  EXPECT_TRUE(s.openStart);
  EXPECT_FALSE(s.openMap);
  EXPECT_FALSE(s.ads) << "without an ads line the run has ads off";

  // The first ads line says how the network answers from the start.
  ASSERT_TRUE(ParseScenario("open map\nwait 1\nads never\nad close\nads fill\nad watch\n", s, error)) << error;
  EXPECT_EQ(s.ads, "never");
  ASSERT_EQ(s.steps.size(), 5u);
  EXPECT_TRUE(s.steps[1].kind == ScenarioStep::Kind::Ads && s.steps[1].key == "never");
  EXPECT_TRUE(s.steps[2].kind == ScenarioStep::Kind::Ad && s.steps[2].key == "close");
  EXPECT_EQ(s.steps[4].key, "watch");
}

// The dumps of a script that must play to its end; none when it does not.
std::vector<json> PlayedDumps(const std::string& name, const std::string& script) {
  TempDir dir("bg_scenario_ads");
  const auto r = RunTool({"scenario", dir.File(name, script)});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0 ? Dumps(r.out) : std::vector<json>{};
}

// A first start through the consent and the splash to the main menu (dumped), then its Play
// (dumped a moment later, when an interstitial would be up).
constexpr const char* kStartThenPlay =
    "click CanvasGlobal/PP/Image/Accept\n"
    "wait 5\n"
    "dump\n"
    "click Canvas/Play\n"
    "wait 1.1\n"
    "dump\n";

// The house ads in a script: the main menu's Play brings the interstitial, `ad close` puts it
// away; the video of a shop pays when watched to its end; a network that fails leaves the video
// button saying so; an `ad` line with no ad up stops the run.
TEST(ScenarioAds, AdsFollowTheScriptsNetworkAndItsAdLines) {
  TempDir dir("bg_scenario_ads");
  const std::string script = dir.File("ads.txt", std::string("open start\n"
                                                             "network on\n"
                                                             "ads fill\n") +
                                                     kStartThenPlay +
                                                     "ad close\n"
                                                     "wait 3\n"
                                                     "click MapCanvas/TopBar/GemsPill\n"
                                                     "wait 1\n"
                                                     "click CanvasGlobal/GemsShop/Image/Video\n"
                                                     "wait 1.1\n"
                                                     "dump\n"
                                                     "ad watch\n"
                                                     "wait 1\n"
                                                     "dump\n");
  const auto r = RunTool({"scenario", script});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0]["ads"]["banners"].size(), 1u) << "the main menu's banner";
  EXPECT_EQ(d[0]["ads"]["banners"][0]["width"], 480);
  EXPECT_EQ(d[1]["ads"]["showing"]["kind"], "interstitial");
  EXPECT_EQ(d[1]["ads"]["showing"]["slot"], 0);
  EXPECT_EQ(d[2]["ads"]["showing"]["kind"], "video");
  EXPECT_EQ(d[2]["ads"]["sequences"], 1);
  EXPECT_EQ(d[2]["gems"], 20);
  EXPECT_EQ(d[3]["ads"]["showing"], nullptr);
  EXPECT_EQ(d[3]["gems"], 21) << "the gem shop's video paid its gem";
  EXPECT_EQ(d[3]["ads"]["banners"].size(), 0u) << "the menu's banner went with its scene";

  const std::string failing = dir.File("fail.txt", "open map\nads fail\nwait 2\ndump\nad close\n");
  const auto f = RunTool({"scenario", failing});
  EXPECT_EQ(f.status, 2);
  EXPECT_NE(f.err.find("line 5: no ad is showing"), std::string::npos) << f.err;
  const auto fd = Dumps(f.out);
  ASSERT_EQ(fd.size(), 1u);
  EXPECT_EQ(fd[0]["ads"]["network"], "fail");
  EXPECT_EQ(fd[0]["ads"]["videoLoaded"], false);
  EXPECT_EQ(fd[0]["ads"]["interstitialLoaded"][0], false);
}

// A script's device starts offline: the menu has no banner and Play goes to the map with no
// interstitial, as in the game's window with --network off; with the network back the menu's
// banner comes again.
TEST(ScenarioAds, AnOfflineDeviceShowsNoAdsUntilItsNetworkIsBack) {
  const auto d = PlayedDumps("offline.txt", std::string("open start\n"
                                                        "ads fill\n") +
                                                kStartThenPlay +
                                                "network on\n"
                                                "key escape\n"
                                                "wait 5\n"
                                                "dump\n");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["scene"], "mainmenu");
  EXPECT_EQ(d[0]["ads"]["banners"].size(), 0u);
  EXPECT_EQ(d[1]["ads"]["showing"], nullptr);
  EXPECT_EQ(d[1]["ads"]["interstitialLoaded"][0], false);
  EXPECT_EQ(d[2]["scene"], "mainmenu");
  EXPECT_EQ(d[2]["ads"]["banners"].size(), 1u);
}

// The main menu's coin stands clear of the banner at the menu's foot: a tap on the coin opens the
// cross-promotion's panel, not the ad.
TEST(ScenarioAds, TheMenusCoinTakesItsOwnTapsOverTheBanner) {
  const auto d = PlayedDumps("coin.txt",
                             "open start\n"
                             "network on\n"
                             "ads fill\n"
                             "crosspromo http://127.0.0.1:9/\n"
                             "click CanvasGlobal/PP/Image/Accept\n"
                             "wait 5\n"
                             "click CrosspromoCanvas/Content/TandelCoin\n"
                             "wait 2\n"
                             "dump\n");
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0]["ads"]["banners"].size(), 1u);
  EXPECT_EQ(d[0]["crosspromo"]["panel"], "vertical");
}

// The run starts its level as a player does: the play window's button spends a life.
TEST(ScenarioStart, TheLevelOpensThroughThePlayWindow) {
  LogCapture log;
  HeadlessGame game(GameSetup{});
  std::string error;
  ASSERT_TRUE(game.StartLevel(2, error)) << error;
  ASSERT_TRUE(game.startedThroughMenu());
  LevelManager* lm = game.level();
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_EQ(lm->flow.currentLevel, 2);
  EXPECT_TRUE(game.ReadyForMove());
  ASSERT_NE(InitScript::Instance, nullptr);
  EXPECT_EQ(InitScript::Lifes, InitScript::Instance->CapOfLife - 1);
  const auto sounds = game.audio().TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "click"), sounds.end());
}

// The test framework builds a new fixture object for each test, so every test gets its own folder
// and its own copy of the level file. dir_ has to stay declared above level_: members are
// initialised in declaration order, and level_ is written into that folder.
class ScenarioRun : public ::testing::Test {
 protected:
  TempDir dir_{"bg_scenario"};
  std::string level_ = dir_.File("level.txt", kLevel);

  // The script is written to the same script.txt on each call, so a test that runs several scripts
  // must do so one after another, as the calls here do. The extra arguments go after the script
  // path; tests that need stored preferences pass --prefs this way.
  testing::ToolResult Run(const std::string& script, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"scenario", dir_.File("script.txt", script)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }
};

// The cases mix scripts the parser refuses with steps that fail only once the game is up, and both
// kinds end with status 2. A board with too few rows is blamed on its "board" line, but a row of
// the wrong length on its own line: level is 1, board is 2, the good row is 3, the short one is 4.
// The time limit adds up over the script: 3000 + 601 passes 3600. In the last case 3599 + 1 alone
// would just fit, so it depends on settle using up game time as well.
TEST_F(ScenarioRun, BadScriptsAndStepsThatCannotBeCarriedOutExitWithTwo) {
  const struct {
    std::string script;
    const char* says;
  } cases[] = {
      {"level 1\nfly away\n", "line 2: unknown command 'fly'"},
      {"level " + level_ + "\nboard\n0 0 0 0 0\nend\n", "line 2: board has 1 rows, the level has 5"},
      {"level " + level_ + "\nboard\n" + kBoard[0] + "\n1 2 3\n" + kBoard[2] + "\n" + kBoard[3] + "\n" + kBoard[4] +
           "\nend\n",
       "line 4: board row has 3 tokens, the level has 5 columns"},
      {"level " + level_ + "\n\nswap 5 0 left\n", "line 3: no cell at 5 0"},
      {"level " + level_ + "\nkey escape\nwait 1\n" + BoardLines(),
       "line 4: the board is set while the level is played"},
      {"level " + dir_.Path("missing.txt") + "\n", "cannot read level file"},
      {"level " + dir_.path().string() + " 3\n", "cannot read level file"},
      {"level /dev/null\n", "cannot read level file"},
      {"open map\nclick CanvasGlobal/MenuPlay/Image/Play\n",
       "line 2: nothing visible is named CanvasGlobal/MenuPlay/Image/Play"},
      {"open map\n\ndrag 10 10 541 10\n", "line 3: the drag leaves the 540 x 960 frame"},
      {"open start\nswap 1 1 left\n", "line 2: there is no board here (the open scene is \"consent\")"},
      {"open map\nlogin 1001\n", "line 2: no account \"1001\" to log in as (no identity file at"},
      {"open map\nwait 3000\nwait 601\n", "line 3: a script runs at most 3600 s of game time in all"},
      {"open map\nwait 3599\nsettle\nwait 1\n", "line 4: a script runs at most 3600 s of game time in all"},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    // The message is looked for anywhere in the error output, unlike in the parser test, so text
    // before or after it does not matter.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " -> " << r.err;
  }
  // Here the folder stands in place of the script itself; the table above has a folder in place of
  // a level file.
  const auto folder = RunTool({"scenario", dir_.path().string()});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("cannot read " + dir_.path().string()), std::string::npos) << folder.err;
}

TEST_F(ScenarioRun, ADumpCarriesTheStateOfTheGame) {
  const auto r = Run("level " + level_ + "\nseed 5\ndump\nwait 0.5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 2u);
  const json& d = dumps[0];
  for (const char* key :
       {"time",        "state",       "score",     "limit",   "moveID", "stars", "TargetBlocks", "ingrCountTarget",
        "DragBlocked", "squares",     "pieces",    "sounds",  "log",    "level", "target",       "limitType",
        "bestScore",   "storedStars", "popups",    "scene",   "lives",  "gems",  "boosts",       "RestLifeTimer",
        "lifeLabel",   "mapGroups",   "character", "miniMap", "prefs"})
    EXPECT_TRUE(d.contains(key)) << key;
  EXPECT_EQ(d["state"], "Playing");
  EXPECT_EQ(d["level"], 1);
  EXPECT_EQ(d["target"], "SCORE");
  EXPECT_EQ(d["limitType"], "MOVES");
  EXPECT_EQ(d["limit"], 10);
  EXPECT_EQ(d["score"], 0);
  EXPECT_EQ(d["moveID"], 0);
  EXPECT_EQ(d["DragBlocked"], false);
  // The five cells written as 20 in the level's middle row are the blocks to clear. The squares
  // below show the same cells as 2 and the cells written as 10 as 1.
  EXPECT_EQ(d["TargetBlocks"], 5);
  EXPECT_EQ(d["squares"], json({"1 1 1 1 1", "1 1 1 1 1", "2 2 2 2 2", "1 1 1 1 1", "1 1 1 1 1"}));
  ASSERT_EQ(d["pieces"].size(), 5u);
  // Five one-character tokens with four blanks between them make 9 characters, so a two-character
  // token on the opening board would fail this.
  for (const auto& row : d["pieces"]) EXPECT_EQ(row.get<std::string>().size(), 9u) << row;
  EXPECT_EQ(d["bestScore"], 0);
  EXPECT_EQ(d["storedStars"], 0);
  EXPECT_TRUE(d["popups"].is_array());
  EXPECT_FALSE(d["log"].empty());  // the start of the game writes a few lines
  // The second dump holds only what came after the first, half a second later.
  EXPECT_NEAR(dumps[1]["time"].get<double>() - d["time"].get<double>(), 0.5, 1.0 / 60);
  EXPECT_LT(dumps[1]["log"].size(), d["log"].size());
  // Half a second without a move must leave the board as it was.
  EXPECT_EQ(dumps[1]["pieces"], d["pieces"]);
}

// The first two runs have an identical script, and the third differs from them only in its seed.
// Equal boards for seed 9 show that the deal does not depend on when the run happens, and a
// different board for seed 10 shows that the seed is really used.
TEST_F(ScenarioRun, TheSameScriptAndSeedPlayTheSame) {
  const std::string script = "level " + level_ + "\nseed 9\ndump\n";
  const auto a = Run(script), b = Run(script);
  const auto c = Run("level " + level_ + "\nseed 10\ndump\n");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(Dumps(a.out)[0]["pieces"], Dumps(b.out)[0]["pieces"]);
  EXPECT_NE(Dumps(a.out)[0]["pieces"], Dumps(c.out)[0]["pieces"]);
}

// The refused swap comes first because it leaves the board unchanged, which keeps the second
// swap's match in place. The settle before each dump lets the pieces come to rest; without it a
// dump could catch the board in the middle of a move.
TEST_F(ScenarioRun, ARefusedSwapSlidesBackAndATakenOneSpendsAMove) {
  const auto r = Run("level " + level_ + "\n" + BoardLines() + "dump\nswap 0 4 right\nsettle\ndump\n" +
                     "swap 2 0 right\nsettle\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_EQ(dumps.size(), 3u);
  // A dump writes pieces in the notation of the board command, so the rows can be compared with
  // kBoard as plain strings.
  EXPECT_EQ(dumps[0]["pieces"], json(kBoard));
  EXPECT_EQ(dumps[0]["DragBlocked"], false);

  const json& refused = dumps[1];
  EXPECT_EQ(refused["pieces"], json(kBoard));
  EXPECT_NE(std::find(refused["sounds"].begin(), refused["sounds"].end(), "wrongMatch"), refused["sounds"].end())
      << refused["sounds"];
  EXPECT_EQ(refused["moveID"], 0);
  EXPECT_EQ(refused["limit"], 10);
  EXPECT_EQ(refused["score"], 0);

  const json& taken = dumps[2];
  EXPECT_EQ(taken["moveID"], 1);
  EXPECT_EQ(taken["limit"], 9);
  EXPECT_GT(taken["score"].get<int>(), 0);
  // Sounds are gathered anew for each dump, so the "wrongMatch" of the refused swap is not carried
  // over, and finding none here means that this swap was accepted.
  EXPECT_EQ(std::find(taken["sounds"].begin(), taken["sounds"].end(), "wrongMatch"), taken["sounds"].end());
  EXPECT_EQ(taken["DragBlocked"], false);
  EXPECT_EQ(taken["state"], "Playing");
}

// The tokens of the first row must come back from the dump exactly as written. No wait stands
// between board and dump, so the gap under the first piece is read as it was set.
TEST_F(ScenarioRun, BoardTokensOnSpecialPiecesAndEmptyCells) {
  const auto r =
      Run("level " + level_ + "\nboard\n0v 1h 2p b i1\n- . . . .\n. . . . .\n. . . . .\n. . . . .\nend\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const json d = Dumps(r.out).at(0);
  EXPECT_EQ(d["pieces"][0], "0v 1h 2p b i1");
  // Only the empty cell is compared, since the rest of this row was given as "." and the test
  // makes no claim about what those cells hold.
  EXPECT_EQ(d["pieces"][1].get<std::string>().substr(0, 2), "- ");
}

TEST_F(ScenarioRun, AScreenshotWritesTheFrameAndAnUnwritablePathStopsTheRun) {
  const std::string png = dir_.Path("frame.png");
  auto r = Run("level " + level_ + "\nwait 0.1\nscreenshot " + png + "\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(png, std::ios::binary);
  // Zeroed so that a missing or short file leaves known bytes that do not match, and the check
  // below fails cleanly.
  char head[8] = {};
  in.read(head, sizeof head);
  // A PNG file begins with a byte outside ASCII followed by the letters "PNG", so the comparison
  // skips the first byte.
  EXPECT_EQ(std::string(head + 1, 3), "PNG");
  EXPECT_EQ(Dumps(r.out).size(), 1u);
  r = Run("level " + level_ + "\nscreenshot " + dir_.Path("no/such/folder/frame.png") + "\ndump\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

TEST_F(ScenarioRun, WaitsGoOnWhileTheGameIsPaused) {
  std::string timed = kLevel;
  // "LIMIT 0/10" is 10 characters long, which is the count replaced. The first digit selects the
  // kind of limit: 0 is dumped as MOVES, 1 as TIME. The file gets a name of its own so that the
  // fixture's level.txt stays untouched.
  timed.replace(timed.find("LIMIT 0/10"), 10, "LIMIT 1/30");
  const std::string level = dir_.File("timed.txt", timed);
  const auto r = Run("level " + level + "\nwait 2\ndump\nkey escape\nwait 1\ndump\nwait 3\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["limitType"], "TIME");
  EXPECT_EQ(d[0]["popups"], json::array());
  EXPECT_LT(d[0]["limit"].get<int>(), 30);  // the countdown runs in play
  EXPECT_EQ(d[1]["state"], "Pause");
  // A string in braces becomes a one-element JSON array, so this also fails if a second popup is
  // open.
  EXPECT_EQ(d[1]["popups"], json({"MenuPause"}));
  EXPECT_EQ(d[2]["state"], "Pause");
  EXPECT_NEAR(d[2]["time"].get<double>() - d[1]["time"].get<double>(), 3.0, 1.0 / 60);
  // Three more seconds of run time passed between these two dumps, so equal limits mean that the
  // countdown stood still and not that the run did.
  EXPECT_EQ(d[2]["limit"], d[1]["limit"]);  // and stands still while paused
}

TEST_F(ScenarioRun, ALevelFilePlaysUnderTheNumberGivenAndReadsThatLevelsRecords) {
  const std::string prefs = dir_.Path("prefs.db");
  {
    // The inner block destroys the store before the tool opens the same file.
    auto store = PreferencesStore::OpenFile(prefs);
    store->SetInt("Score7", 1234);
    store->SetInt("Level.007.StarsCount", 2);
    // A decoy: if the run ignored the 7 and read the records of level 1, bestScore would be 99 and
    // not 1234.
    store->SetInt("Score1", 99);
    ASSERT_TRUE(store->Save());
  }
  const auto r = Run("level " + level_ + " 7\ndump\n", {"--prefs", prefs});
  ASSERT_EQ(r.status, 0) << r.err;
  const json d = Dumps(r.out).at(0);
  EXPECT_EQ(d["level"], 7);
  EXPECT_EQ(d["limit"], 10);  // the file's limit, not that of shipped level 7
  EXPECT_EQ(d["bestScore"], 1234);
  EXPECT_EQ(d["storedStars"], 2);
}

// The game closed two and a half seconds into the celebration of a one-move win: the stars and
// the best score were stored the moment the level was won.
TEST_F(ScenarioRun, AWinIsStoredBeforeItsCelebrationEnds) {
  const std::string prefs = dir_.Path("prefs.db");
  const std::string oneMove =
      dir_.File("one-move.txt",
                "MODE 0\nSIZE 5/5\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 10/20/100000\n"
                "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n");
  const auto r =
      Run("level " + oneMove + " 7\n" + BoardLines() + "swap 2 0 right\nsettle\ndump\nwait 2.5\nrestart\ndump\n",
          {"--prefs", prefs});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["state"], "PreWinAnimations");
  EXPECT_EQ(d[0]["stars"], 2);
  EXPECT_EQ(d[1]["state"], "Map");
  EXPECT_EQ(d[1]["prefs"].value("Level.007.StarsCount", 0), 2);
  EXPECT_GE(d[1]["prefs"].value("Score7", 0), d[0]["score"].get<int>());
  EXPECT_GT(d[0]["score"].get<int>(), 0);
  EXPECT_EQ(d[1]["lives"], 5) << "the life spent on the level came back with the win";
}

// A first launch on the map, a level chosen and started through its buttons (the group's sign, the
// level in the mini-map, play), and the second launch that finds what the first one stored. The
// waits are whole seconds, so the game closes on a whole second of the clock it stores its exit by.
TEST_F(ScenarioRun, TheMapsButtonsStartALevelAndTheNextLaunchKeepsWhatItSpent) {
  // Each click is followed by a wait so that the window it opens is there for the next click. The
  // four dumps show the untouched map, the play window, the level just started and the map after
  // the restart.
  const auto r =
      Run("open map\ndump\nclick LevelsMap/Groups/MapLevelButton0/Active\nwait 1\n"
          "click CanvasGlobal/MiniMap/Image/Level1\nwait 1\ndump\n"
          "click CanvasGlobal/MenuPlay/Image/Play\nwait 1\ndump\nrestart\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0]["scene"], "game");
  EXPECT_EQ(d[0]["state"], "Map");
  EXPECT_EQ(d[0]["lives"], 5);
  EXPECT_EQ(d[0]["gems"], 20);
  EXPECT_EQ(d[0]["lifeLabel"], "Full");
  EXPECT_EQ(d[0]["RestLifeTimer"], 0);
  EXPECT_EQ(d[0]["boosts"], json({{"ExtraMoves", 0},
                                  {"Packages", 0},
                                  {"Stripes", 0},
                                  {"ExtraTime", 0},
                                  {"Bomb", 0},
                                  {"Colorful_bomb", 0},
                                  {"Hand", 0},
                                  {"Random_color", 0}}));
  // The whole object is compared, so a first launch that stored one more key would fail here.
  // Pairs of name and value in braces build a JSON object, while a plain list of strings, as for
  // popups, builds an array.
  EXPECT_EQ(d[0]["prefs"], json({{"Gems", 20}, {"Lauched", 1}, {"Lifes", 5}}));

  EXPECT_EQ(d[1]["popups"], json({"MiniMap", "MenuPlay"}));
  EXPECT_EQ(d[1]["prefs"]["OpenLevel"], 1);

  EXPECT_NE(d[2]["state"], "Map");
  EXPECT_EQ(d[2]["popups"], json({"PrePlay"}));
  EXPECT_EQ(d[2]["lives"], 4);
  // A full refill period is 960 s, or 16 minutes. About a second of it is gone by this dump, hence
  // the tolerance.
  EXPECT_NEAR(d[2]["RestLifeTimer"].get<double>(), 960, 2) << "the refill started with the spent life";

  EXPECT_EQ(d[3]["state"], "Map");
  EXPECT_EQ(d[3]["lives"], 4);
  EXPECT_EQ(d[3]["gems"], 20);
  EXPECT_EQ(d[3]["prefs"]["Lauched"], 1);
  EXPECT_EQ(d[3]["prefs"]["Lifes"], 4);
  EXPECT_TRUE(d[3]["prefs"]["DateOfExit"].is_string());
  // The timer is checked twice: as it was stored on closing and, on the next line, as the new
  // launch shows it. With no time spent away, both must be close to the value before the restart.
  EXPECT_NEAR(d[3]["prefs"]["RestLifeTimer"].get<double>(), d[2]["RestLifeTimer"].get<double>(), 0.5);
  EXPECT_NEAR(d[3]["RestLifeTimer"].get<double>(), d[2]["RestLifeTimer"].get<double>(), 0.5);
  // Slightly under 960 s reads as fifteen minutes and some seconds; the seconds are left open
  // because they depend on the frames played.
  EXPECT_EQ(d[3]["lifeLabel"].get<std::string>().substr(0, 3), "15:");
  EXPECT_GT(d[3]["time"].get<double>(), d[2]["time"].get<double>()) << "the run's time goes on over a restart";
}

// The map with the first ten levels won: the second group's sign is lit and the character waits at
// it for level 11; the group's mini-map tells each of its levels.
TEST_F(ScenarioRun, TheMapTellsItsGroupsTheCharacterAndTheOpenMiniMap) {
  const std::string prefs = dir_.Path("prefs.db");
  {
    auto store = PreferencesStore::OpenFile(prefs);
    for (int n = 1; n <= 10; ++n) store->SetInt(InitScript::GetLevelKey(n), n == 3 ? 3 : 1);
    store->SetInt(InitScript::GetLevelKey(11), 2);
    ASSERT_TRUE(store->Save());
  }
  const auto r =
      Run("open map\ndump\nclick LevelsMap/Groups/MapLevelButton1/Active\nwait 0.5\ndump\n", {"--prefs", prefs});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 2u);
  json groups = json::array({true, true});
  while (groups.size() < 12) groups.push_back(false);
  EXPECT_EQ(d[0]["mapGroups"], groups);
  EXPECT_EQ(d[0]["character"], 12);
  EXPECT_TRUE(d[0]["miniMap"].is_null());
  const json& mini = d[1]["miniMap"];
  EXPECT_EQ(mini["group"], 1);
  ASSERT_EQ(mini["levels"].size(), 10u);
  EXPECT_EQ(mini["levels"][0]["number"], 11);
  EXPECT_EQ(mini["levels"][0]["stars"], 2);
  EXPECT_EQ(mini["levels"][0]["locked"], false);
  // A level shows its goal when it has a file to be played from.
  const std::filesystem::path shipped = Resources::FindDefaultRoot(nullptr);
  for (const json& level : mini["levels"])
    EXPECT_EQ(level["goal"] != "",
              std::filesystem::exists(shipped / "Levels" / (std::to_string(level["number"].get<int>()) + ".txt")))
        << level;
  EXPECT_EQ(mini["levels"][1]["number"], 12);
  EXPECT_EQ(mini["levels"][1]["locked"], false);
  EXPECT_EQ(mini["levels"][2]["locked"], true);
  EXPECT_EQ(mini["levels"][9]["number"], 20);
  EXPECT_EQ(d[1]["popups"], json({"MiniMap"}));
}

// Frame pixels from the top-left, as in a screenshot: the first level's stone stands at about
// (258, 745) on the map, which starts at its bottom edge. A finger that barely moves taps it; one
// that travels scrolls instead (here against the edge, so the stone stays where it was).
TEST_F(ScenarioRun, ADragIsAFingerMovingOverTheFrame) {
  // The long drag travels 162 pixels across and 445 up, the short one 2 and 1. The long one goes
  // first on purpose: the tap then starts from the same point, and it can hit the stone only if
  // the map has not moved.
  const auto r = Run("open map\ndrag 258 745 420 300\nwait 0.5\ndump\ndrag 258 745 260 746\nwait 0.5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["popups"], json::array());
  EXPECT_EQ(d[1]["popups"], json({"MenuPlay"}));
}

// Three lives of five with 200 s left on the timer, and the game closed for a while between launches.
TEST_F(ScenarioRun, ClosingTheGameForAWhileGivesLivesBack) {
  // A period lasts 960 s. The first restart is 600 s away against 200 s left: one life comes back,
  // and the timer starts again at 960, not at 960 - 400 = 560. The later +300 takes the timer from
  // about 959 to about 659 and gives nothing. The last +1000 outlasts that rest, so the fifth life
  // arrives and the timer stops at 0.
  const std::string prefs = dir_.Path("prefs.db");
  {
    auto store = PreferencesStore::OpenFile(prefs);
    store->SetInt("Lauched", 1);
    store->SetInt("Lifes", 3);
    store->SetFloat("RestLifeTimer", 200);
    ASSERT_TRUE(store->Save());
  }
  const auto r =
      Run("open map\ndump\n"
          "restart +600\ndump\n"           // ten minutes away: one life, a fresh period
          "restart\ndump\n"                // straight back: the timer goes on from what was stored
          "clock +5000\nwait 0.5\ndump\n"  // the clock moved while playing: no life
          "restart +300\ndump\n"           // five minutes off the timer
          "restart +1000\ndump\n",         // longer than the one missing life needs
          {"--prefs", prefs});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 6u);
  const auto timer = [&](size_t i) { return d[i]["RestLifeTimer"].get<double>(); };
  EXPECT_EQ(d[0]["lives"], 3);
  EXPECT_NEAR(timer(0), 200, 0.5);
  // By the first dump slightly less than 200 s are left, and the label drops the fraction: 199 s
  // is 3 * 60 + 19.
  EXPECT_EQ(d[0]["lifeLabel"], "03:19");

  EXPECT_EQ(d[1]["lives"], 4);
  EXPECT_NEAR(timer(1), 960, 1);
  EXPECT_EQ(d[1]["prefs"]["Lifes"], 4);

  EXPECT_EQ(d[2]["lives"], 4);
  EXPECT_NEAR(timer(2), timer(1), 1);

  EXPECT_EQ(d[3]["lives"], 4);
  // Only the half second played comes off the timer. The 5000 s added to the clock do not count,
  // neither here nor at the next restart, which takes off just its own 300 s.
  EXPECT_NEAR(timer(3), timer(2) - 0.5, 0.1);

  EXPECT_EQ(d[4]["lives"], 4);
  EXPECT_NEAR(timer(4), timer(3) - 300, 1);
  EXPECT_EQ(d[4]["lifeLabel"], "10:58");

  EXPECT_EQ(d[5]["lives"], 5);
  EXPECT_EQ(timer(5), 0);
  EXPECT_EQ(d[5]["lifeLabel"], "Full");
  EXPECT_EQ(d[5]["prefs"]["Lifes"], 5);
}

// A first start from the consent screen through the splash and the menu onto the map, and the
// start after it, which passes the consent screen by.
TEST_F(ScenarioRun, OpenStartWalksThroughConsentSplashAndMenuAndARestartPassesTheConsentBy) {
  // The waits carry the game from scene to scene: 1.1 s after accepting it is on the splash, 2.1 s
  // later in the menu, and 2.5 s after Play on the map. The last dump comes only 0.1 s after the
  // restart, early enough to find the splash still showing.
  const auto r =
      Run("open start\ndump\nclick CanvasGlobal/PP/Image/PrivacyPolicy\nclick CanvasGlobal/PP/Image/Accept\n"
          "wait 1.1\ndump\nwait 2.1\ndump\nclick Canvas/Play\nwait 2.5\ndump\nrestart\nwait 0.1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0]["scene"], "consent");
  EXPECT_EQ(d[0]["popups"], json({"PP"}));
  // Nothing but the unanswered consent is stored yet; gems, lives and the launch count are not
  // there before the player accepts.
  EXPECT_EQ(d[0]["prefs"], json({{"Accepted", 0}}));

  EXPECT_EQ(d[1]["scene"], "splash");
  EXPECT_EQ(d[1]["prefs"]["Accepted"], 1);
  EXPECT_EQ(d[1]["prefs"]["GameLaunch"], 1);
  EXPECT_EQ(d[1]["prefs"]["Sound"], 1);
  const auto& log = d[1]["log"];
  // The address is taken from the startup settings, so changing it there does not break the test.
  // The log is copied by reference and covers both clicks, since they came after the first dump.
  EXPECT_NE(std::find(log.begin(), log.end(), "link opened: " + Scenes::StartupSettings().privacyPolicyUrl), log.end())
      << log;

  EXPECT_EQ(d[2]["scene"], "mainmenu");
  EXPECT_EQ(d[3]["scene"], "game");
  EXPECT_EQ(d[3]["state"], "Map");
  EXPECT_EQ(d[3]["lives"], 5);

  EXPECT_EQ(d[4]["scene"], "splash");
  EXPECT_EQ(d[4]["prefs"]["GameLaunch"], 2);
}

// What a played level sends: in the dumps, and in analytics.jsonl beside the preferences.
TEST_F(ScenarioRun, APlayedLevelsAnalyticsEventsAreDumpedAndWrittenBesideThePreferences) {
  const std::string prefs = dir_.Path("prefs.db");
  // The level file is played as number 4, and that number must turn up in both events. The two
  // dumps at the end follow each other directly: the first takes the win event, so the second must
  // have none left.
  const auto r = Run("level " + level_ + " 4\ndump\nkey w\nwait 40\ndump\ndump\n", {"--prefs", prefs});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["analytics"], json::parse(R"([{"event":"OnEnterGame","params":{"OnEnterGame":4}}])"));
  EXPECT_EQ(d[1]["state"], "Win");
  EXPECT_EQ(d[1]["analytics"], json::parse(R"([{"event":"OnWin","params":{"OnWin":4}}])"));
  EXPECT_EQ(d[2]["analytics"], json::array());

  std::vector<json> lines;
  // A missing file is read as empty text, which gives no lines and fails the count below with a
  // clear message.
  for (const auto& l : Lines(ReadFileText(dir_.Path("analytics.jsonl")).value_or(""))) lines.push_back(json::parse(l));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "OnEnterGame");
  EXPECT_EQ(lines[1]["event"], "OnWin");
  EXPECT_EQ(lines[1]["params"], json({{"OnWin", 4}}));
  // The file keeps both events although the dumps handed them out one at a time, and it adds a
  // time that the dumped form lacks.
  EXPECT_TRUE(lines[1]["time"].is_string());
}

// Gems bought in the test store (and a purchase that fails), a boost pack bought for them on the
// play window and chosen there, and the level's first board with the boost on it.
TEST_F(ScenarioRun, TheShopsAreWorkedThroughTheirButtons) {
  // Boost2 is clicked twice for different results. With none owned, the first click leads to the
  // boost shop; once the pack is bought, the second click chooses the boost for the level.
  // "purchases fail" stays in force from its line on, but the boost pack is paid for in gems and
  // still goes through.
  const auto r =
      Run("open map\n"
          "click MapCanvas/TopBar/GemsPill\nwait 1\nclick CanvasGlobal/GemsShop/Image/Pack2/Buy\nwait 1\ndump\n"
          "click CanvasGlobal/PurchaseConfirm/Image/Buy\nwait 1\ndump\n"
          "purchases fail\n"
          "click MapCanvas/TopBar/GemsPill\nwait 1\nclick CanvasGlobal/GemsShop/Image/Pack1/Buy\nwait 1\n"
          "click CanvasGlobal/PurchaseConfirm/Image/Buy\nwait 1\ndump\nclick "
          "CanvasGlobal/PurchaseConfirm/Image/Ok\nwait 1\n"
          "click LevelsMap/Groups/MapLevelButton0/Active\nwait 1\nclick CanvasGlobal/MiniMap/Image/Level1\nwait 1\n"
          "click CanvasGlobal/MenuPlay/Image/Boost2\nwait 1\nclick CanvasGlobal/BoostShop/Image/BuyBoost1\nwait 1\n"
          "click CanvasGlobal/MenuPlay/Image/Boost2\nclick CanvasGlobal/MenuPlay/Image/Play\nwait 5\nsettle\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0]["popups"], json({"PurchaseConfirm"}));
  EXPECT_EQ(d[0]["gems"], 20) << "nothing before the player confirms";
  EXPECT_EQ(d[1]["popups"], json::array());
  // The first launch gives 20 gems and Pack2 adds 50.
  EXPECT_EQ(d[1]["gems"], 70);
  EXPECT_EQ(d[2]["gems"], 70) << "a failed purchase grants nothing";
  // A successful purchase closes the confirm window, while a failed one leaves it open. That is
  // why the script has to click Ok before it can go on.
  EXPECT_EQ(d[2]["popups"], json({"PurchaseConfirm"}));

  EXPECT_EQ(d[3]["state"], "Playing");
  // The pack costs 12 gems and holds three boosts, one of which is used up by starting the level,
  // so two remain.
  EXPECT_EQ(d[3]["gems"], 70 - 12);
  EXPECT_EQ(d[3]["boosts"]["Packages"], 3 - 1);
  int packages = 0;
  for (const auto& row : d[3]["pieces"]) {
    const std::string text = row.get<std::string>();
    // The letter p marks a package in a piece token, as in "2p". The search resumes one character
    // past the last hit, so several packages in one row are counted separately.
    for (size_t at = text.find('p'); at != std::string::npos; at = text.find('p', at + 1)) ++packages;
  }
  EXPECT_EQ(packages, 5);
}

}  // namespace
}  // namespace bg
