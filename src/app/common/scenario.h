#pragma once
// Scripted board situations: a level (or the map), a seed, a board set by hand, moves, presses,
// waits, the device clock moved on, the game closed and started again, and dumps of the game's
// state as JSON lines. Level designers and testers reproduce reports with these.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace bg {

struct ScenarioStep {
  enum class Kind {
    Board,
    Swap,
    Tap,
    Wait,
    Settle,
    Key,
    Dump,
    Screenshot,
    Click,
    Drag,
    Clock,
    Restart,
    Login,
    Network,
    Purchases,
    Ads,
    Ad
  };
  ScenarioStep(Kind k, int lineNumber) : kind(k), line(lineNumber) {}
  Kind kind;
  int line = 0;
  std::vector<std::vector<std::string>> board;  // Board: tokens per row
  std::vector<int> boardLines;                  // Board: the script line of each row
  int col = 0, row = 0, dc = 0, dr = 0;         // Swap, Tap
  double seconds = 0;                           // Wait; Clock, Restart: how far the clock moves on
  std::string key;                              // Key; Login: the account's user id; Ads: the mode; Ad: close|watch
  bool on = false;                              // Network: online; Purchases: they fail
  std::string path;                             // Screenshot: the PNG file to write; Click: the object
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;         // Drag, in the frame's pixels
};

// The game time a whole script may run, over all its waits, settlings and restarts: a script is a
// situation to look at, and without a bound a few long waits would keep a tool busy for days.
constexpr double kMaxScenarioSeconds = 3600;

struct Scenario {
  bool openMap = false;            // the run starts on the map rather than in a level
  bool openStart = false;          // the run starts as a launch does: consent, splash, main menu
  std::string levelPath;           // a level file, or
  std::optional<int> levelNumber;  // a shipped level
  int playAs = 1;                  // the level number the file is played as
  unsigned long long seed = 1;
  std::string crosspromoUrl;  // the cross-promotion server (empty: the option's, else none)
  // How the house ad network answers from the start: the first `ads` line's mode; without one the
  // run plays with ads off.
  std::optional<std::string> ads;
  std::vector<ScenarioStep> steps;
};

// Reads a script; false with "line N: what is wrong" in `error`.
bool ParseScenario(const std::string& text, Scenario& out, std::string& error);

struct ScenarioOptions {
  std::string prefsPath;  // empty: a fresh in-memory store
  // The online save's backend and the social login's identity file (empty: none given).
  std::string backend;
  std::string identity;
  std::string crosspromo;  // the cross-promotion server, unless the script names one
};

// Plays the scenario, writing one JSON object per dump to `out`. Returns the exit status:
// 0 when it ran to its end, 2 when a step could not be carried out (message in `error`).
int RunScenario(const Scenario& s, const ScenarioOptions& options, std::ostream& out, std::string& error);

}  // namespace bg
