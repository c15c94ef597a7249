#pragma once
// A player with no plan: from a seed, step after step, it does one of the things a player could do
// at that moment (press a button on the screen, the back key, drag or tap a piece, touch or drag
// the map, wait, move the device clock, let the test store fail or succeed, go on or off line,
// close and reopen the game) and after every step checks what must always hold: the player's gems,
// lives and boosts in range, stars and best scores never lost, a failed purchase paying nothing, a
// valid game state, and a game that always has something on the screen that answers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bg {

// Where the monkey's choices come from: a seeded generator, or the bytes of a fuzz input.
class MonkeyChoices {
 public:
  virtual ~MonkeyChoices() = default;
  // A whole number in 0 .. n - 1 (n >= 1).
  virtual int Pick(int n) = 0;
  // False once the source has nothing more to give (the run then ends).
  virtual bool More() const { return true; }
};

// Choices read from bytes, two at a time; when they run out the run ends.
class ByteChoices : public MonkeyChoices {
 public:
  ByteChoices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Pick(int n) override;
  bool More() const override { return pos_ < size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

struct MonkeyOptions {
  uint64_t seed = 1;  // the game's random generator, and the monkey's when no choices are given
  int steps = 1000;
  std::string prefsPath;  // empty: a file of the run's own, removed at the end
  // Game time with nothing on the screen answering a player after which the game counts as stuck.
  double stuckSeconds = 120;
  // Called with each step as a scenario script line, before it is carried out.
  std::function<void(const std::string&)> trace;
  // Instead of the seeded generator (the fuzz target's bytes).
  MonkeyChoices* choices = nullptr;
};

struct MonkeyResult {
  int stepsRun = 0;
  bool ok = true;
  int faultStep = 0;  // the step after which the fault showed (0: the start)
  std::string fault;
  std::vector<std::string> recentSteps;  // the last steps, as script lines, for the report
  int restarts = 0;
  int levelsStarted = 0;
  int levelsWon = 0;
  int purchases = 0;     // gem purchases that paid
  int highestLevel = 0;  // the highest level with stars stored
  // Steps taken in each game state ("Playing", "Map", ...), or in each start-up scene.
  std::map<std::string, int> stepsIn;
  std::vector<std::string> errors;  // error lines the game logged (not faults by themselves)
  double gameSeconds = 0;
};

MonkeyResult RunMonkey(const MonkeyOptions& options);

}  // namespace bg
