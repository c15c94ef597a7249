#include "app/common/scenario.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/common/board_notation.h"
#include "app/common/device_clock.h"
#include "app/common/game_session.h"
#include "app/common/scenario_dump.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/links.h"
#include "platform/reachability.h"
#include "services/ads/house_ads.h"
#include "services/backend/backend_settings.h"
#include "services/backend/facebook_manager.h"
#include "services/crosspromo/crosspromo.h"
#include "services/store/in_app_store.h"

namespace bg {
namespace {

// Both the parser and the runner look keys up here, so a key added to the table works in scripts
// at once; only the usage text of 'key' lists the names a second time.
const std::pair<const char*, KeyCode> kKeys[] = {{"escape", KeyCode::Escape}, {"space", KeyCode::Space},
                                                 {"w", KeyCode::W},           {"l", KeyCode::L},
                                                 {"f2", KeyCode::F2},         {"f3", KeyCode::F3}};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream ss(line);
  std::vector<std::string> w;
  for (std::string t; ss >> t;) w.push_back(t);
  return w;
}

// The whole word must be a number: for "12x" stoll uses 2 of 3 characters, so it fails. Text
// without a number, or one too big for long long, makes stoll throw, which counts as a plain
// failure. The range test comes before the cast, so the value fits an int.
bool ParseInt(const std::string& s, int& v) {
  try {
    size_t used = 0;
    long long x = std::stoll(s, &used);
    if (used != s.size() || x < -1000000 || x > 1000000) return false;
    v = static_cast<int>(x);
    return true;
  } catch (...) {
    return false;
  }
}

// stod also reads "nan" and "inf"; the range test turns both away, since each comparison with a
// NaN is false. One wait is at most a day.
bool ParseSeconds(const std::string& s, double& v) {
  try {
    size_t used = 0;
    v = std::stod(s, &used);
    return used == s.size() && v >= 0 && v <= 24 * 3600;
  } catch (...) {
    return false;
  }
}

// How far `clock +S` may move the clock: far enough for any absence, short of overflowing dates.
constexpr double kMaxClockStep = 10.0 * 365 * 24 * 3600;

// The character after the plus must be a digit or a dot, because stod would otherwise accept a
// second sign, blanks or words such as "inf" there. For "+90" it reads "90" and uses 2 characters,
// one less than the full length.
bool ParseClockStep(const std::string& s, double& v) {
  if (s.size() < 2 || s[0] != '+' || !(std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.')) return false;
  try {
    size_t used = 0;
    v = std::stod(s.substr(1), &used);
    return used == s.size() - 1 && v >= 0 && v <= kMaxClockStep;
  } catch (...) {
    return false;
  }
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

std::string ScenarioTimeLimit() {
  return "a script runs at most " + Seconds(kMaxScenarioSeconds) + " of game time in all";
}

// The upper bound is only a coarse one, as the frame's size is not known while parsing; the drag
// step compares the points with the real frame.
bool ParsePixel(const std::string& s, float& v) {
  try {
    size_t used = 0;
    v = std::stof(s, &used);
    return used == s.size() && v >= 0 && v <= 100000;
  } catch (...) {
    return false;
  }
}

// Every blank that splits words, so that a line of blanks alone is an empty line.
constexpr const char* kBlanks = " \t\r\v\f";

// Taking off the \r as well lets scripts with Windows line ends read the same as others.
std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(kBlanks);
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(kBlanks);
  return s.substr(a, b - a + 1);
}

constexpr const char* kStartAlone = "'open start' starts the script on its own, without 'level' or 'open map'";

// What reading a script keeps from line to line.
struct ScriptReader {
  ScriptReader(const std::string& text, Scenario& scenario) : in(text), out(scenario) {}
  std::istringstream in;
  Scenario& out;
  int lineNo = 0;
  std::string line;  // the line being read, trimmed
  bool haveLevel = false;
  int firstMoveLine = 0;  // a board is set before the first move
  double waited = 0;
  std::string error;  // what a row found wrong other than its usage

  bool Fail(std::string what) {
    error = std::move(what);
    return false;
  }
  void Moved() {
    if (!firstMoveLine) firstMoveLine = lineNo;
  }
};

// What playing a script keeps from step to step: the game (made again by a restart) and what
// watches it, and what the step at hand was given.
struct ScriptRun {
  const Scenario& s;
  std::unique_ptr<HeadlessGame>& game;
  GameSetup& setup;
  DeviceClock& clock;
  ScenarioDumper& dumper;
  const LogCapture& log;
  std::ostream& out;
  std::string where = {};  // "line N: "
  double timeLeft = 0;
  LevelManager* lm = nullptr;
  Square* sq = nullptr;  // the cell a swap or a tap names
  std::string error = {};

  bool Fail(const std::string& what) {
    error = where + what;
    return false;
  }
  // A run from the start starts again from the start after a restart; any other run on the map.
  bool Reopen(HeadlessGame& g, std::string& e) const {
    if (!s.openStart) return g.OpenMap(e);
    g.OpenStart();
    return true;
  }
};

using Tokens = std::vector<std::string>;

// One row per command of the language. `parse` reads the line's words into the scenario (a step
// of `kind` when the command is one: it is kept when the line is good); false without an error of
// its own means the line does not fit the usage. `run` carries a step out in the game.
struct ScenarioCommand {
  const char* name;
  const char* usage;
  std::optional<ScenarioStep::Kind> kind;  // none: the line sets up the run rather than a step
  bool (*parse)(ScriptReader& r, const Tokens& w, ScenarioStep& st);
  bool (*run)(ScriptRun& r, const ScenarioStep& st);
  bool opens = false;    // may stand first in a script
  bool onBoard = false;  // needs the board of a level
  bool onCell = false;   // and names one of its cells
};

bool ParseOpen(ScriptReader& r, const Tokens& w, ScenarioStep&) {
  Scenario& out = r.out;
  if (w.size() != 2 || (w[1] != "map" && w[1] != "start")) return false;
  const bool start = w[1] == "start";
  if (r.haveLevel) {
    if (start ? out.openStart : out.openMap) return r.Fail("'open " + w[1] + "' given twice");
    if (start || out.openStart) return r.Fail(kStartAlone);
    return r.Fail("the script starts in a level or on the map, not both");
  }
  (start ? out.openStart : out.openMap) = true;
  r.haveLevel = true;
  return true;
}

bool ParseLevel(ScriptReader& r, const Tokens& w, ScenarioStep&) {
  Scenario& out = r.out;
  if (r.haveLevel) {
    if (out.openStart) return r.Fail(kStartAlone);
    return r.Fail(out.openMap ? "the script starts in a level or on the map, not both" : "'level' given twice");
  }
  if (w.size() < 2 || w.size() > 3) return false;
  int n = 0;
  if (w.size() == 2 && ParseInt(w[1], n)) {
    if (n < 1) return r.Fail("level number must be 1 or more");
    out.levelNumber = n;
    out.playAs = n;
  } else {
    out.levelPath = w[1];
    if (w.size() == 3) {
      if (!ParseInt(w[2], n) || n < 1) return r.Fail("level number must be 1 or more");
      out.playAs = n;
    }
  }
  r.haveLevel = true;
  return true;
}

bool ParseCrosspromo(ScriptReader& r, const Tokens& w, ScenarioStep&) {
  if (w.size() != 2) return false;
  if (const std::string why = CheckHttpUrl(w[1]); !why.empty()) return r.Fail("crosspromo: " + why);
  r.out.crosspromoUrl = w[1];
  return true;
}

bool ParseSeed(ScriptReader& r, const Tokens& w, ScenarioStep&) {
  if (w.size() != 2) return false;
  try {
    size_t used = 0;
    r.out.seed = std::stoull(w[1], &used);
    if (used != w[1].size() || w[1][0] == '-') return r.Fail("seed must be a whole number");
  } catch (...) {
    return r.Fail("seed must be a whole number");
  }
  return true;
}

// The rows up to `end` follow the command's line; each is checked as piece tokens here, and
// against the level's board when the step runs.
bool ParseBoard(ScriptReader& r, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 1) return false;
  if (r.firstMoveLine)
    return r.Fail("'board' after the first move (line " + std::to_string(r.firstMoveLine) +
                  "); the board is set before any swap or tap");
  for (std::string raw; std::getline(r.in, raw);) {
    ++r.lineNo;
    const std::string row = Trimmed(raw);
    if (row.empty() || row[0] == '#') continue;
    if (row == "end") return true;
    auto toks = Words(row);
    for (const auto& t : toks) {
      PieceToken pt;
      std::string e;
      if (!ParsePieceToken(t, pt, e)) return r.Fail(e);
    }
    st.board.push_back(toks);
    st.boardLines.push_back(r.lineNo);
  }
  return r.Fail("'board' without 'end'");
}

bool ParseSwap(ScriptReader& r, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 4 || !ParseInt(w[1], st.col) || !ParseInt(w[2], st.row)) return false;
  if (w[3] == "left")
    st.dc = -1;
  else if (w[3] == "right")
    st.dc = 1;
  else if (w[3] == "up")
    st.dr = -1;
  else if (w[3] == "down")
    st.dr = 1;
  else
    return r.Fail("direction must be left, right, up or down");
  r.Moved();
  return true;
}

bool ParseTap(ScriptReader& r, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 3 || !ParseInt(w[1], st.col) || !ParseInt(w[2], st.row)) return false;
  r.Moved();
  return true;
}

bool ParseWait(ScriptReader& r, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2 || !ParseSeconds(w[1], st.seconds)) return false;
  r.waited += st.seconds;
  if (r.waited > kMaxScenarioSeconds) return r.Fail(ScenarioTimeLimit() + "; the waits come to " + Seconds(r.waited));
  return true;
}

bool ParseAlone(ScriptReader&, const Tokens& w, ScenarioStep&) { return w.size() == 1; }

bool ParseKey(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2 || std::none_of(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return w[1] == k.first; }))
    return false;
  st.key = w[1];
  return true;
}

bool ParseClick(ScriptReader& r, const Tokens& w, ScenarioStep& st) {
  // The rest of the line, so that object names with spaces can be named.
  st.path = w.size() < 2 ? "" : Trimmed(r.line.substr(w[0].size()));
  return !st.path.empty();
}

bool ParseDrag(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  return w.size() == 5 && ParsePixel(w[1], st.x1) && ParsePixel(w[2], st.y1) && ParsePixel(w[3], st.x2) &&
         ParsePixel(w[4], st.y2);
}

bool ParseClock(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  // The clock also goes back, as when the player sets the device's clock back.
  const bool back = w.size() == 2 && w[1].size() > 1 && w[1][0] == '-';
  if (w.size() != 2 || !ParseClockStep(back ? "+" + w[1].substr(1) : w[1], st.seconds)) return false;
  if (back) st.seconds = -st.seconds;
  return true;
}

bool ParseRestart(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  return w.size() <= 2 && (w.size() != 2 || ParseClockStep(w[1], st.seconds));
}

// The one word that follows the command, kept in the step's `key`.
bool ParseWord(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2) return false;
  st.key = w[1];
  return true;
}

bool ParseFile(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2) return false;
  st.path = w[1];
  return true;
}

bool ParseNetwork(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return false;
  st.on = w[1] == "on";
  return true;
}

bool ParsePurchases(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2 || (w[1] != "succeed" && w[1] != "fail")) return false;
  st.on = w[1] == "fail";
  return true;
}

bool ParseAds(ScriptReader& r, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2 || !ParseAdsMode(w[1], false)) return false;
  st.key = w[1];
  if (!r.out.ads) r.out.ads = w[1];
  return true;
}

bool ParseAd(ScriptReader&, const Tokens& w, ScenarioStep& st) {
  if (w.size() != 2 || (w[1] != "close" && w[1] != "watch")) return false;
  st.key = w[1];
  return true;
}

bool RunBoard(ScriptRun& r, const ScenarioStep& st) {
  LevelManager& lm = *r.lm;
  if (lm.gameStatus() != GameState::Playing)
    return r.Fail(std::string("the board is set while the level is played, but the state is ") +
                  ToString(lm.gameStatus()));
  if (static_cast<int>(st.board.size()) != lm.level.maxRows)
    return r.Fail("board has " + std::to_string(st.board.size()) + " rows, the level has " +
                  std::to_string(lm.level.maxRows));
  for (size_t row = 0; row < st.board.size(); ++row)
    if (static_cast<int>(st.board[row].size()) != lm.level.maxCols) {
      r.error = "line " + std::to_string(st.boardLines[row]) + ": board row has " +
                std::to_string(st.board[row].size()) + " tokens, the level has " + std::to_string(lm.level.maxCols) +
                " columns";
      return false;
    }
  std::string e;
  if (!ApplyBoard(r.game->world(), lm, st.board, e, EmptyCells::Ignore)) return r.Fail(e);
  // The hint the search found was for the pieces that were there before.
  lm.RestartHints();
  return true;
}

bool RunSwap(ScriptRun& r, const ScenarioStep& st) {
  r.game->DragPiece(*r.sq, Vector2(static_cast<float>(st.dc), static_cast<float>(-st.dr)));
  return true;
}

bool RunTap(ScriptRun& r, const ScenarioStep&) {
  r.game->Tap(r.sq->transform().position());
  return true;
}

bool RunWait(ScriptRun& r, const ScenarioStep& st) {
  r.game->RunSeconds(st.seconds);
  r.game->SettleNetwork();
  return true;
}

bool RunSettle(ScriptRun& r, const ScenarioStep&) {
  r.game->Settle(std::min(60.0, r.timeLeft));
  r.game->SettleNetwork();
  return true;
}

bool RunLogin(ScriptRun& r, const ScenarioStep& st) {
  FacebookManager* social = FacebookManager::THIS;
  if (!social) return r.Fail("the scene has no social login");
  if (!social->LogInAs(st.key)) {
    const std::string problem = FacebookManager::Service()->Problem();
    return r.Fail("no account \"" + st.key + "\" to log in as" + (problem.empty() ? "" : " (" + problem + ")"));
  }
  return true;
}

bool RunKey(ScriptRun& r, const ScenarioStep& st) {
  for (const auto& [name, code] : kKeys)
    if (st.key == name) r.game->PressKey(code);
  return true;
}

bool RunDump(ScriptRun& r, const ScenarioStep&) {
  r.out << r.dumper.Dump(r.log).dump() << "\n";
  return true;
}

bool RunScreenshot(ScriptRun& r, const ScenarioStep& st) {
  return r.game->Screenshot(st.path) || r.Fail("cannot write " + st.path);
}

bool RunClick(ScriptRun& r, const ScenarioStep& st) {
  GameObject* target = FindObject(st.path);
  if (!target) return r.Fail("nothing visible is named " + st.path);
  return r.game->Click(*target) || r.Fail(st.path + " is not on the screen");
}

bool RunDrag(ScriptRun& r, const ScenarioStep& st) {
  const float w = static_cast<float>(r.game->world().screenWidth), h = static_cast<float>(r.game->world().screenHeight);
  if (std::max(st.x1, st.x2) > w || std::max(st.y1, st.y2) > h)
    return r.Fail("the drag leaves the " + std::to_string(static_cast<int>(w)) + " x " +
                  std::to_string(static_cast<int>(h)) + " frame");
  r.game->DragOnScreen({st.x1, st.y1}, {st.x2, st.y2});
  return true;
}

bool RunClock(ScriptRun&, const ScenarioStep& st) {
  Clock::Advance(st.seconds);
  return true;
}

bool RunNetwork(ScriptRun& r, const ScenarioStep& st) {
  r.setup.network = st.on;  // a restart keeps it
  Device::SetReachabilityOverride(st.on);
  return true;
}

bool RunPurchases(ScriptRun&, const ScenarioStep& st) {
  StandInStore::failPurchases = st.on;
  return true;
}

bool RunAds(ScriptRun& r, const ScenarioStep& st) {
  r.setup.ads = ParseAdsMode(st.key, false).value_or(AdsMode::Fill);  // a restart keeps it
  if (auto* house = dynamic_cast<HouseAdNetwork*>(&AdNetwork::Current())) house->mode = r.setup.ads;
  return true;
}

bool RunAd(ScriptRun& r, const ScenarioStep& st) {
  HouseAdView* ad = ShowingHouseAd();
  if (!ad) return r.Fail("no ad is showing");
  if (st.key == "close")
    ad->CloseNow();
  else
    ad->RunToEnd();
  return true;
}

bool RunRestart(ScriptRun& r, const ScenarioStep& st) {
  // Closed as a player closes it: the quit notification, then the scene torn down.
  r.game->world().ApplicationQuit();
  r.clock.Leave();
  r.dumper.Leave();
  r.game.reset();
  Clock::Advance(st.seconds);  // the time the game stays closed
  r.game = std::make_unique<HeadlessGame>(r.setup);
  r.clock.Follow(r.game->world());
  r.dumper.Join(*r.game);
  std::string e;
  return r.Reopen(*r.game, e) || r.Fail("after the restart " + e);
}

using K = ScenarioStep::Kind;
const ScenarioCommand kCommands[] = {
    {"open", "open map | open start", std::nullopt, ParseOpen, nullptr, true},
    {"level", "level PATH [N] | level N", std::nullopt, ParseLevel, nullptr, true},
    {"crosspromo", "crosspromo URL", std::nullopt, ParseCrosspromo, nullptr},
    {"seed", "seed N", std::nullopt, ParseSeed, nullptr},
    {"board", "board, then one line per row, then end", K::Board, ParseBoard, RunBoard, false, true},
    {"swap", "swap COL ROW DIR", K::Swap, ParseSwap, RunSwap, false, true, true},
    {"tap", "tap COL ROW", K::Tap, ParseTap, RunTap, false, true, true},
    {"wait", "wait SECONDS", K::Wait, ParseWait, RunWait},
    {"settle", "settle", K::Settle, ParseAlone, RunSettle},
    {"key", "key escape|space|w|l|f2|f3", K::Key, ParseKey, RunKey},
    {"dump", "dump", K::Dump, ParseAlone, RunDump},
    {"click", "click PATH", K::Click, ParseClick, RunClick},
    {"drag", "drag X1 Y1 X2 Y2 (pixels of the frame)", K::Drag, ParseDrag, RunDrag},
    {"clock", "clock +SECONDS | clock -SECONDS", K::Clock, ParseClock, RunClock},
    {"restart", "restart [+SECONDS]", K::Restart, ParseRestart, RunRestart},
    {"login", "login USER_ID (an account of the identity file)", K::Login, ParseWord, RunLogin},
    {"network", "network on|off", K::Network, ParseNetwork, RunNetwork},
    {"purchases", "purchases succeed|fail", K::Purchases, ParsePurchases, RunPurchases},
    {"ads", "ads fill|fail|never", K::Ads, ParseAds, RunAds},
    {"ad", "ad close|watch", K::Ad, ParseAd, RunAd},
    {"screenshot", "screenshot FILE.png", K::Screenshot, ParseFile, RunScreenshot},
};

const ScenarioCommand* CommandNamed(const std::string& name) {
  for (const ScenarioCommand& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

const ScenarioCommand& CommandOf(ScenarioStep::Kind kind) {
  for (const ScenarioCommand& c : kCommands)
    if (c.kind == kind) return c;
  std::abort();  // every kind of step has its row
}

// The folder a run keeps its files in, and what the run changes of the process, put back when it ends.
struct RunFolder {
  std::filesystem::path dir;
  std::string previousData = Application::dataPath();
  ~RunFolder() {
    if (dir.empty()) return;
    Links::SetLauncher(nullptr);
    Application::SetDataPath(previousData);
    std::error_code e;
    std::filesystem::remove_all(dir, e);
  }
};

// A scripted level file is offered to the game as one of its own resources, from a data folder
// of this run, so it is played exactly as a shipped level would be.
bool MakeRunFolder(const Scenario& s, RunFolder& folder, std::string& error) {
  namespace fs = std::filesystem;
  std::string dirTemplate = (fs::temp_directory_path() / "berrygrove-scenario-XXXXXX").string();
  if (!::mkdtemp(dirTemplate.data())) {
    error = "cannot make a temporary folder for the run";
    return false;
  }
  folder.dir = dirTemplate;
  // A script that presses a link says so in the log rather than opening a browser.
  Links::SetLauncher([](const std::string& url) {
    Debug::Log("link opened: " + url);
    return true;
  });
  Application::SetDataPath(folder.dir.string());
  if (!s.levelPath.empty()) {
    auto text = ReadFileText(s.levelPath);
    if (!text) {
      error = "cannot read level file " + s.levelPath;
      return false;
    }
    WriteFileText((folder.dir / "BerryGrove" / "Resources" / "Levels" / (std::to_string(s.playAs) + ".txt")).string(),
                  *text);
  }
  return true;
}

// The checks every step meets before its row runs it: the script's time, and the board or the
// cell it names.
bool ReadyForStep(ScriptRun& r, const ScenarioCommand& c, const ScenarioStep& st) {
  r.where = "line " + std::to_string(st.line) + ": ";
  // Waits are counted when the script is read; settlings and restarts take what they take.
  r.timeLeft = kMaxScenarioSeconds - r.dumper.RunTime();
  if (r.timeLeft <= 0 || (st.kind == ScenarioStep::Kind::Wait && st.seconds > r.timeLeft))
    return r.Fail(ScenarioTimeLimit() + "; " + Seconds(r.dumper.RunTime()) + " have run");
  r.lm = r.game->level();
  if (c.onBoard && !r.lm)
    return r.Fail("there is no board here (the open scene is \"" + r.game->world().activeSceneName() + "\")");
  r.sq = nullptr;
  if (c.onCell) {
    r.sq = r.lm->GetSquare(st.col, st.row, false);
    if (!r.sq)
      return r.Fail("no cell at " + std::to_string(st.col) + " " + std::to_string(st.row) + " (the board is " +
                    std::to_string(r.lm->level.maxCols) + " x " + std::to_string(r.lm->level.maxRows) + ")");
  }
  return true;
}

}  // namespace

bool ParseScenario(const std::string& text, Scenario& out, std::string& error) {
  out = {};
  ScriptReader r(text, out);
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(r.lineNo) + ": " + what;
    return false;
  };
  for (std::string raw; std::getline(r.in, raw);) {
    ++r.lineNo;
    r.line = Trimmed(raw);
    if (r.line.empty() || r.line[0] == '#') continue;
    const Tokens w = Words(r.line);
    const ScenarioCommand* c = CommandNamed(w[0]);
    if (!r.haveLevel && !(c && c->opens))
      return fail("the script must start with 'level PATH', 'level N', 'open map' or 'open start'");
    if (!c) return fail("unknown command '" + w[0] + "'");
    ScenarioStep st(c->kind.value_or(ScenarioStep::Kind::Dump), r.lineNo);
    r.error.clear();
    if (!c->parse(r, w, st)) return fail(r.error.empty() ? std::string("usage: ") + c->usage : r.error);
    if (c->kind) out.steps.push_back(std::move(st));
  }
  if (!r.haveLevel) {
    r.lineNo = 0;
    return fail("the script has no 'level' or 'open map' line (nor 'open start')");
  }
  return true;
}

int RunScenario(const Scenario& s, const ScenarioOptions& options, std::ostream& out, std::string& error) {
  namespace fs = std::filesystem;
  RunFolder folder;
  if (!MakeRunFolder(s, folder, error)) return 2;
  const fs::path data = folder.dir;

  // The online save's settings for this run, as the game's command line would give them.
  struct OnlineSettings {
    explicit OnlineSettings(const ScenarioOptions& o) {
      BackendSettings& b = BackendSettings::CommandLine();
      if (!o.backend.empty()) b.url = o.backend;
      if (!o.identity.empty()) b.identityFile = o.identity;
    }
    ~OnlineSettings() { BackendSettings::CommandLine() = {}; }
  } online(options);
  struct CrosspromoServer {
    explicit CrosspromoServer(const std::string& url) { Crosspromo::CrosspromoSettings::CommandLineUrl() = url; }
    ~CrosspromoServer() { Crosspromo::CrosspromoSettings::CommandLineUrl().clear(); }
  } crosspromo(s.crosspromoUrl.empty() ? options.crosspromo : s.crosspromoUrl);

  LogCapture log;
  // The stand-in store's setting is the process's; the run leaves it as it found it.
  struct StoreSetting {
    bool before = StandInStore::failPurchases;
    ~StoreSetting() { StandInStore::failPurchases = before; }
  } storeSetting;
  StandInStore::failPurchases = false;
  GameSetup setup;
  setup.seed = s.seed;
  setup.ads = s.ads ? ParseAdsMode(*s.ads, false).value_or(AdsMode::Off) : AdsMode::Off;
  // Without a file of the player's, the run keeps its preferences in a file of its own, so that a
  // restart reads back what was flushed, and only that, as a phone would.
  setup.prefsPath = options.prefsPath.empty() ? (data / "prefs.db").string() : options.prefsPath;
  // The events go where the game writes them, beside the preferences, and to the dumps.
  auto analytics = std::make_shared<AnalyticsRecorder>(
      std::make_shared<AnalyticsFile>((fs::path(DataFolderOf(setup.prefsPath)) / "analytics.jsonl").string()));
  setup.analytics = analytics;
  DeviceClock clock;
  auto game = std::make_unique<HeadlessGame>(setup);
  clock.Follow(game->world());
  ScenarioDumper dumper(*game, game->world().time.unscaledTime, *analytics);
  ScriptRun run{s, game, setup, clock, dumper, log, out};
  const bool started = s.openMap || s.openStart ? run.Reopen(*game, error) : game->StartLevel(s.playAs, error);
  if (!started) {
    for (const auto& l : log.lines()) error += "\n  " + l.text;
    return 2;
  }
  for (const ScenarioStep& st : s.steps) {
    const ScenarioCommand& c = CommandOf(st.kind);
    if (!ReadyForStep(run, c, st) || !c.run(run, st)) {
      error = run.error;
      return 2;
    }
  }
  out.flush();
  return 0;
}

}  // namespace bg
