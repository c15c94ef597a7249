#pragma once
// Scripted board situations: a level, a seed, a board set by hand, moves, waits and dumps of the
// game's state as JSON lines. Level designers and testers reproduce reports with these.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace bg {

struct ScenarioStep {
  enum class Kind { Board, Swap, Tap, Wait, Settle, Key, Dump, Screenshot };
  ScenarioStep(Kind k, int lineNumber) : kind(k), line(lineNumber) {}
  Kind kind;
  int line = 0;
  std::vector<std::vector<std::string>> board;  // Board: tokens per row
  std::vector<int> boardLines;                  // Board: the script line of each row
  int col = 0, row = 0, dc = 0, dr = 0;         // Swap, Tap
  double seconds = 0;                           // Wait
  std::string key;                              // Key
  std::string path;                             // Screenshot: the PNG file to write
};

struct Scenario {
  std::string levelPath;         // a level file, or
  std::optional<int> levelNumber;  // a shipped level
  int playAs = 1;                // the level number the file is played as
  unsigned long long seed = 1;
  std::vector<ScenarioStep> steps;
};

// Reads a script; false with "line N: what is wrong" in `error`.
bool ParseScenario(const std::string& text, Scenario& out, std::string& error);

struct ScenarioOptions {
  std::string prefsPath;  // empty: a fresh in-memory store
};

// Plays the scenario, writing one JSON object per dump to `out`. Returns the exit status:
// 0 when it ran to its end, 2 when a step could not be carried out (message in `error`).
int RunScenario(const Scenario& s, const ScenarioOptions& options, std::ostream& out, std::string& error);

}  // namespace bg
