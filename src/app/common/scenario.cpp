#include "app/common/scenario.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/common/board_notation.h"
#include "app/common/game_session.h"
#include "app/common/scenario_dump.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"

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

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

bool ParseScenario(const std::string& text, Scenario& out, std::string& error) {
  out = {};
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  bool haveLevel = false;
  int firstMoveLine = 0;  // a board is set before the first move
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
    if (!haveLevel && cmd != "level") return fail("the script must start with 'level PATH' or 'level N'");
    if (cmd == "level") {
      if (haveLevel) return fail("'level' given twice");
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
      if (w[3] == "left") st.dc = -1;
      else if (w[3] == "right") st.dc = 1;
      else if (w[3] == "up") st.dr = -1;
      else if (w[3] == "down") st.dr = 1;
      else return fail("direction must be left, right, up or down");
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
      out.steps.push_back(st);
    } else if (cmd == "settle") {
      if (w.size() != 1) return fail("usage: settle");
      out.steps.emplace_back(ScenarioStep::Kind::Settle, lineNo);
    } else if (cmd == "key") {
      if (w.size() != 2 || std::none_of(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return w[1] == k.first; }))
        return fail("usage: key escape|space|w|l|f2|f3");
      ScenarioStep st(ScenarioStep::Kind::Key, lineNo);
      st.key = w[1];
      out.steps.push_back(st);
    } else if (cmd == "dump") {
      if (w.size() != 1) return fail("usage: dump");
      out.steps.emplace_back(ScenarioStep::Kind::Dump, lineNo);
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
    return fail("the script has no 'level' line");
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
      Application::SetDataPath(prev);
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{dirTemplate, previousData};
  const fs::path data = cleanup.dir;
  Application::SetDataPath(data.string());
  if (!s.levelPath.empty()) {
    auto text = ReadFileText(s.levelPath);
    if (!text) {
      error = "cannot read level file " + s.levelPath;
      return 2;
    }
    WriteFileText((data / "BerryGrove" / "Resources" / "Levels" / (std::to_string(s.playAs) + ".txt")).string(), *text);
  }

  LogCapture log;
  GameSetup setup;
  setup.seed = s.seed;
  setup.prefsPath = options.prefsPath;
  HeadlessGame game(setup);
  ScenarioDumper dumper(game, game.world().time.unscaledTime);
  if (!game.StartLevel(s.playAs, error)) {
    for (const auto& l : log.lines()) error += "\n  " + l.text;
    return 2;
  }
  for (const ScenarioStep& st : s.steps) {
    const std::string where = "line " + std::to_string(st.line) + ": ";
    LevelManager* lm = game.level();
    if (!lm) {
      error = where + "the level controller is gone";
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
            error = "line " + std::to_string(st.boardLines[r]) + ": board row has " + std::to_string(st.board[r].size()) +
                    " tokens, the level has " + std::to_string(lm->maxCols) + " columns";
            return 2;
          }
        std::string e;
        if (!ApplyBoard(game.world(), *lm, st.board, e, EmptyCells::Ignore)) {
          error = where + e;
          return 2;
        }
        // The hint the search found was for the pieces that were there before.
        lm->RestartHints();
        break;
      }
      case ScenarioStep::Kind::Swap:
        game.DragPiece(*sq, Vector2(static_cast<float>(st.dc), static_cast<float>(-st.dr)));
        break;
      case ScenarioStep::Kind::Tap: game.Tap(sq->transform().position()); break;
      case ScenarioStep::Kind::Wait: game.RunSeconds(st.seconds); break;
      case ScenarioStep::Kind::Settle: game.Settle(60); break;
      case ScenarioStep::Kind::Key:
        for (const auto& [name, code] : kKeys)
          if (st.key == name) game.PressKey(code);
        break;
      case ScenarioStep::Kind::Dump: out << dumper.Dump(log).dump() << "\n"; break;
      case ScenarioStep::Kind::Screenshot:
        if (!game.Screenshot(st.path)) {
          error = where + "cannot write " + st.path;
          return 2;
        }
        break;
    }
  }
  out.flush();
  return 0;
}

}  // namespace bg
