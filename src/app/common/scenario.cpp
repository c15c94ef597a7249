#include "app/common/scenario.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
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

const std::pair<const char*, KeyCode> kKeys[] = {{"escape", KeyCode::Escape}, {"space", KeyCode::Space},
                                                 {"w", KeyCode::W},           {"l", KeyCode::L},
                                                 {"f2", KeyCode::F2},         {"f3", KeyCode::F3}};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream ss(line);
  std::vector<std::string> w;
  for (std::string t; ss >> t;) w.push_back(t);
  return w;
}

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

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(kBlanks);
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(kBlanks);
  return s.substr(a, b - a + 1);
}

}  // namespace

constexpr const char* kStartAlone = "'open start' starts the script on its own, without 'level' or 'open map'";

bool ParseScenario(const std::string& text, Scenario& out, std::string& error) {
  out = {};
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  bool haveLevel = false;
  int firstMoveLine = 0;  // a board is set before the first move
  double waited = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    auto w = Words(line);
    const std::string& cmd = w[0];
    if (!haveLevel && cmd != "level" && cmd != "open")
      return fail("the script must start with 'level PATH', 'level N', 'open map' or 'open start'");
    if (cmd == "open") {
      if (w.size() != 2 || (w[1] != "map" && w[1] != "start")) return fail("usage: open map | open start");
      const bool start = w[1] == "start";
      if (haveLevel) {
        if (start ? out.openStart : out.openMap) return fail("'open " + w[1] + "' given twice");
        if (start || out.openStart) return fail(kStartAlone);
        return fail("the script starts in a level or on the map, not both");
      }
      (start ? out.openStart : out.openMap) = true;
      haveLevel = true;
    } else if (cmd == "level") {
      if (haveLevel) {
        if (out.openStart) return fail(kStartAlone);
        return fail(out.openMap ? "the script starts in a level or on the map, not both" : "'level' given twice");
      }
      if (w.size() < 2 || w.size() > 3) return fail("usage: level PATH [N] | level N");
      int n = 0;
      if (w.size() == 2 && ParseInt(w[1], n)) {
        if (n < 1) return fail("level number must be 1 or more");
        out.levelNumber = n;
        out.playAs = n;
      } else {
        out.levelPath = w[1];
        if (w.size() == 3) {
          if (!ParseInt(w[2], n) || n < 1) return fail("level number must be 1 or more");
          out.playAs = n;
        }
      }
      haveLevel = true;
    } else if (cmd == "crosspromo") {
      if (w.size() != 2) return fail("usage: crosspromo URL");
      if (const std::string why = CheckHttpUrl(w[1]); !why.empty()) return fail("crosspromo: " + why);
      out.crosspromoUrl = w[1];
    } else if (cmd == "seed") {
      if (w.size() != 2) return fail("usage: seed N");
      try {
        size_t used = 0;
        out.seed = std::stoull(w[1], &used);
        if (used != w[1].size() || w[1][0] == '-') return fail("seed must be a whole number");
      } catch (...) {
        return fail("seed must be a whole number");
      }
    } else if (cmd == "board") {
      if (w.size() != 1) return fail("usage: board, then one line per row, then end");
      if (firstMoveLine)
        return fail("'board' after the first move (line " + std::to_string(firstMoveLine) +
                    "); the board is set before any swap or tap");
      ScenarioStep st(ScenarioStep::Kind::Board, lineNo);
      bool ended = false;
      while (std::getline(in, raw)) {
        ++lineNo;
        const std::string row = Trimmed(raw);
        if (row.empty() || row[0] == '#') continue;
        if (row == "end") {
          ended = true;
          break;
        }
        auto toks = Words(row);
        for (const auto& t : toks) {
          PieceToken pt;
          std::string e;
          if (!ParsePieceToken(t, pt, e)) return fail(e);
        }
        st.board.push_back(toks);
        st.boardLines.push_back(lineNo);
      }
      if (!ended) return fail("'board' without 'end'");
      out.steps.push_back(std::move(st));
    } else if (cmd == "swap") {
      ScenarioStep st(ScenarioStep::Kind::Swap, lineNo);
      if (w.size() != 4 || !ParseInt(w[1], st.col) || !ParseInt(w[2], st.row)) return fail("usage: swap COL ROW DIR");
      if (w[3] == "left")
        st.dc = -1;
      else if (w[3] == "right")
        st.dc = 1;
      else if (w[3] == "up")
        st.dr = -1;
      else if (w[3] == "down")
        st.dr = 1;
      else
        return fail("direction must be left, right, up or down");
      if (!firstMoveLine) firstMoveLine = lineNo;
      out.steps.push_back(st);
    } else if (cmd == "tap") {
      ScenarioStep st(ScenarioStep::Kind::Tap, lineNo);
      if (w.size() != 3 || !ParseInt(w[1], st.col) || !ParseInt(w[2], st.row)) return fail("usage: tap COL ROW");
      if (!firstMoveLine) firstMoveLine = lineNo;
      out.steps.push_back(st);
    } else if (cmd == "wait") {
      ScenarioStep st(ScenarioStep::Kind::Wait, lineNo);
      if (w.size() != 2 || !ParseSeconds(w[1], st.seconds)) return fail("usage: wait SECONDS");
      waited += st.seconds;
      if (waited > kMaxScenarioSeconds) return fail(ScenarioTimeLimit() + "; the waits come to " + Seconds(waited));
      out.steps.push_back(st);
    } else if (cmd == "settle") {
      if (w.size() != 1) return fail("usage: settle");
      out.steps.emplace_back(ScenarioStep::Kind::Settle, lineNo);
    } else if (cmd == "key") {
      if (w.size() != 2 ||
          std::none_of(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return w[1] == k.first; }))
        return fail("usage: key escape|space|w|l|f2|f3");
      ScenarioStep st(ScenarioStep::Kind::Key, lineNo);
      st.key = w[1];
      out.steps.push_back(st);
    } else if (cmd == "dump") {
      if (w.size() != 1) return fail("usage: dump");
      out.steps.emplace_back(ScenarioStep::Kind::Dump, lineNo);
    } else if (cmd == "click") {
      // The rest of the line, so that object names with spaces can be named.
      ScenarioStep st(ScenarioStep::Kind::Click, lineNo);
      st.path = w.size() < 2 ? "" : Trimmed(line.substr(cmd.size()));
      if (st.path.empty()) return fail("usage: click PATH");
      out.steps.push_back(st);
    } else if (cmd == "drag") {
      ScenarioStep st(ScenarioStep::Kind::Drag, lineNo);
      if (w.size() != 5 || !ParsePixel(w[1], st.x1) || !ParsePixel(w[2], st.y1) || !ParsePixel(w[3], st.x2) ||
          !ParsePixel(w[4], st.y2))
        return fail("usage: drag X1 Y1 X2 Y2 (pixels of the frame)");
      out.steps.push_back(st);
    } else if (cmd == "clock") {
      ScenarioStep st(ScenarioStep::Kind::Clock, lineNo);
      // The clock also goes back, as when the player sets the device's clock back.
      const bool back = w.size() == 2 && w[1].size() > 1 && w[1][0] == '-';
      if (w.size() != 2 || !ParseClockStep(back ? "+" + w[1].substr(1) : w[1], st.seconds))
        return fail("usage: clock +SECONDS | clock -SECONDS");
      if (back) st.seconds = -st.seconds;
      out.steps.push_back(st);
    } else if (cmd == "restart") {
      ScenarioStep st(ScenarioStep::Kind::Restart, lineNo);
      if (w.size() > 2 || (w.size() == 2 && !ParseClockStep(w[1], st.seconds)))
        return fail("usage: restart [+SECONDS]");
      out.steps.push_back(st);
    } else if (cmd == "login") {
      if (w.size() != 2) return fail("usage: login USER_ID (an account of the identity file)");
      ScenarioStep st(ScenarioStep::Kind::Login, lineNo);
      st.key = w[1];
      out.steps.push_back(st);
    } else if (cmd == "network") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("usage: network on|off");
      ScenarioStep st(ScenarioStep::Kind::Network, lineNo);
      st.on = w[1] == "on";
      out.steps.push_back(st);
    } else if (cmd == "purchases") {
      if (w.size() != 2 || (w[1] != "succeed" && w[1] != "fail")) return fail("usage: purchases succeed|fail");
      ScenarioStep st(ScenarioStep::Kind::Purchases, lineNo);
      st.on = w[1] == "fail";
      out.steps.push_back(st);
    } else if (cmd == "ads") {
      if (w.size() != 2 || !ParseAdsMode(w[1], false)) return fail("usage: ads fill|fail|never");
      ScenarioStep st(ScenarioStep::Kind::Ads, lineNo);
      st.key = w[1];
      if (!out.ads) out.ads = w[1];
      out.steps.push_back(st);
    } else if (cmd == "ad") {
      if (w.size() != 2 || (w[1] != "close" && w[1] != "watch")) return fail("usage: ad close|watch");
      ScenarioStep st(ScenarioStep::Kind::Ad, lineNo);
      st.key = w[1];
      out.steps.push_back(st);
    } else if (cmd == "screenshot") {
      if (w.size() != 2) return fail("usage: screenshot FILE.png");
      ScenarioStep st(ScenarioStep::Kind::Screenshot, lineNo);
      st.path = w[1];
      out.steps.push_back(st);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  if (!haveLevel) {
    lineNo = 0;
    return fail("the script has no 'level' or 'open map' line (nor 'open start')");
  }
  return true;
}

int RunScenario(const Scenario& s, const ScenarioOptions& options, std::ostream& out, std::string& error) {
  // A scripted level file is offered to the game as one of its own resources, from a data folder
  // of this run, so it is played exactly as a shipped level would be.
  namespace fs = std::filesystem;
  const std::string previousData = Application::dataPath();
  std::string dirTemplate = (fs::temp_directory_path() / "berrygrove-scenario-XXXXXX").string();
  if (!::mkdtemp(dirTemplate.data())) {
    error = "cannot make a temporary folder for the run";
    return 2;
  }
  struct Cleanup {
    fs::path dir;
    std::string prev;
    ~Cleanup() {
      Links::SetLauncher(nullptr);
      Application::SetDataPath(prev);
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{dirTemplate, previousData};
  const fs::path data = cleanup.dir;
  // A script that presses a link says so in the log rather than opening a browser.
  Links::SetLauncher([](const std::string& url) {
    Debug::Log("link opened: " + url);
    return true;
  });
  Application::SetDataPath(data.string());
  if (!s.levelPath.empty()) {
    auto text = ReadFileText(s.levelPath);
    if (!text) {
      error = "cannot read level file " + s.levelPath;
      return 2;
    }
    WriteFileText((data / "BerryGrove" / "Resources" / "Levels" / (std::to_string(s.playAs) + ".txt")).string(), *text);
  }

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
  // A run from the start starts again from the start after a restart; any other run on the map.
  const auto reopen = [&s](HeadlessGame& g, std::string& e) {
    if (!s.openStart) return g.OpenMap(e);
    g.OpenStart();
    return true;
  };
  const bool started = s.openMap || s.openStart ? reopen(*game, error) : game->StartLevel(s.playAs, error);
  if (!started) {
    for (const auto& l : log.lines()) error += "\n  " + l.text;
    return 2;
  }
  for (const ScenarioStep& st : s.steps) {
    const std::string where = "line " + std::to_string(st.line) + ": ";
    // Waits are counted when the script is read; settlings and restarts take what they take.
    const double timeLeft = kMaxScenarioSeconds - dumper.RunTime();
    if (timeLeft <= 0 || (st.kind == ScenarioStep::Kind::Wait && st.seconds > timeLeft)) {
      error = where + ScenarioTimeLimit() + "; " + Seconds(dumper.RunTime()) + " have run";
      return 2;
    }
    LevelManager* lm = game->level();
    const bool onBoard = st.kind == ScenarioStep::Kind::Board || st.kind == ScenarioStep::Kind::Swap ||
                         st.kind == ScenarioStep::Kind::Tap;
    if (onBoard && !lm) {
      error = where + "there is no board here (the open scene is \"" + game->world().activeSceneName() + "\")";
      return 2;
    }
    Square* sq = nullptr;
    if (st.kind == ScenarioStep::Kind::Swap || st.kind == ScenarioStep::Kind::Tap) {
      sq = lm->GetSquare(st.col, st.row, false);
      if (!sq) {
        error = where + "no cell at " + std::to_string(st.col) + " " + std::to_string(st.row) + " (the board is " +
                std::to_string(lm->maxCols) + " x " + std::to_string(lm->maxRows) + ")";
        return 2;
      }
    }
    switch (st.kind) {
      case ScenarioStep::Kind::Board: {
        if (lm->gameStatus() != GameState::Playing) {
          error = where + "the board is set while the level is played, but the state is " + ToString(lm->gameStatus());
          return 2;
        }
        if (static_cast<int>(st.board.size()) != lm->maxRows) {
          error = where + "board has " + std::to_string(st.board.size()) + " rows, the level has " +
                  std::to_string(lm->maxRows);
          return 2;
        }
        for (size_t r = 0; r < st.board.size(); ++r)
          if (static_cast<int>(st.board[r].size()) != lm->maxCols) {
            error = "line " + std::to_string(st.boardLines[r]) + ": board row has " +
                    std::to_string(st.board[r].size()) + " tokens, the level has " + std::to_string(lm->maxCols) +
                    " columns";
            return 2;
          }
        std::string e;
        if (!ApplyBoard(game->world(), *lm, st.board, e, EmptyCells::Ignore)) {
          error = where + e;
          return 2;
        }
        // The hint the search found was for the pieces that were there before.
        lm->RestartHints();
        break;
      }
      case ScenarioStep::Kind::Swap:
        game->DragPiece(*sq, Vector2(static_cast<float>(st.dc), static_cast<float>(-st.dr)));
        break;
      case ScenarioStep::Kind::Tap: game->Tap(sq->transform().position()); break;
      case ScenarioStep::Kind::Wait:
        game->RunSeconds(st.seconds);
        game->SettleNetwork();
        break;
      case ScenarioStep::Kind::Settle:
        game->Settle(std::min(60.0, timeLeft));
        game->SettleNetwork();
        break;
      case ScenarioStep::Kind::Login: {
        FacebookManager* social = FacebookManager::THIS;
        if (!social) {
          error = where + "the scene has no social login";
          return 2;
        }
        if (!social->LogInAs(st.key)) {
          const std::string problem = FacebookManager::Service()->Problem();
          error = where + "no account \"" + st.key + "\" to log in as" + (problem.empty() ? "" : " (" + problem + ")");
          return 2;
        }
        break;
      }
      case ScenarioStep::Kind::Key:
        for (const auto& [name, code] : kKeys)
          if (st.key == name) game->PressKey(code);
        break;
      case ScenarioStep::Kind::Dump: out << dumper.Dump(log).dump() << "\n"; break;
      case ScenarioStep::Kind::Screenshot:
        if (!game->Screenshot(st.path)) {
          error = where + "cannot write " + st.path;
          return 2;
        }
        break;
      case ScenarioStep::Kind::Click: {
        GameObject* target = FindObject(st.path);
        if (!target) {
          error = where + "nothing visible is named " + st.path;
          return 2;
        }
        if (!game->Click(*target)) {
          error = where + st.path + " is not on the screen";
          return 2;
        }
        break;
      }
      case ScenarioStep::Kind::Drag: {
        const float w = static_cast<float>(game->world().screenWidth),
                    h = static_cast<float>(game->world().screenHeight);
        if (std::max(st.x1, st.x2) > w || std::max(st.y1, st.y2) > h) {
          error = where + "the drag leaves the " + std::to_string(static_cast<int>(w)) + " x " +
                  std::to_string(static_cast<int>(h)) + " frame";
          return 2;
        }
        game->DragOnScreen({st.x1, st.y1}, {st.x2, st.y2});
        break;
      }
      case ScenarioStep::Kind::Clock: Clock::Advance(st.seconds); break;
      case ScenarioStep::Kind::Network:
        setup.network = st.on;  // a restart keeps it
        Device::SetReachabilityOverride(st.on);
        break;
      case ScenarioStep::Kind::Purchases: StandInStore::failPurchases = st.on; break;
      case ScenarioStep::Kind::Ads: {
        setup.ads = ParseAdsMode(st.key, false).value_or(AdsMode::Fill);  // a restart keeps it
        if (auto* house = dynamic_cast<HouseAdNetwork*>(&AdNetwork::Current())) house->mode = setup.ads;
        break;
      }
      case ScenarioStep::Kind::Ad: {
        HouseAdView* ad = ShowingHouseAd();
        if (!ad) {
          error = where + "no ad is showing";
          return 2;
        }
        if (st.key == "close")
          ad->CloseNow();
        else
          ad->RunToEnd();
        break;
      }
      case ScenarioStep::Kind::Restart: {
        // Closed as a player closes it: the quit notification, then the scene torn down.
        game->world().ApplicationQuit();
        clock.Leave();
        dumper.Leave();
        game.reset();
        Clock::Advance(st.seconds);  // the time the game stays closed
        game = std::make_unique<HeadlessGame>(setup);
        clock.Follow(game->world());
        dumper.Join(*game);
        std::string e;
        if (!reopen(*game, e)) {
          error = where + "after the restart " + e;
          return 2;
        }
        break;
      }
    }
  }
  out.flush();
  return 0;
}

}  // namespace bg
