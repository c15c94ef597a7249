#pragma once
// Measuring how hard levels are: many games of each level played by the bots, their pass rates
// with a confidence interval, and the curve the campaign's pass rates are designed to follow.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/common/bot_moves.h"
#include "game/core/types.h"

namespace bg {

// ---- the designed curve

// Each group of ten levels starts easy and ends hard; a hard level is followed by an easier one.
inline constexpr int kLevelsPerGroup = 10;
inline constexpr std::array<double, kLevelsPerGroup> kGroupCurve = {0.90, 0.83, 0.76, 0.68, 0.60,
                                                                    0.52, 0.45, 0.75, 0.55, 0.35};
// How far a measured pass rate may stand from the curve.
inline constexpr double kCurveTolerance = 0.12;
// No level is to be harder than this for the goal bot.
inline constexpr double kCurveFloor = 0.2;
// The bot the curve is measured with.
inline constexpr BotStrategy kCurveStrategy = BotStrategy::Goal;
// A player's pace on a timed level: the bots look at the board this long before each move, as a
// person would, so that a level's seconds are measured for people and not for an instant bot.
inline constexpr double kPlayerSecondsPerMove = 2.0;

// The pass rate level n (from 1) is designed to have.
double TargetPassRate(int level);

// ---- statistics

struct Interval {
  double low = 0, high = 0;
};
// The 95 % Wilson score interval of `wins` out of `runs`; [0, 1] for no runs.
Interval WilsonInterval(int wins, int runs);

// The value below which 90 % of the values lie (nearest rank); 0 for none.
double Percentile90(std::vector<double> values);

// ---- playing

struct DifficultyJob {
  int level = 1;
  BotStrategy strategy = BotStrategy::Goal;
  uint64_t seed = 1;
};

struct DifficultyRun {
  int level = 0;
  BotStrategy strategy = BotStrategy::Goal;
  uint64_t seed = 0;
  bool won = false;
  bool finished = false;  // false: cut short (counted as lost)
  LIMIT limitType = LIMIT::MOVES;
  int limit = 0;  // the level's moves or seconds
  int used = 0;   // of them, until the level ended
  int score = 0;
  int stars = 0;
};

// Every (level, strategy) for seeds firstSeed .. firstSeed + runs - 1, levels outermost.
std::vector<DifficultyJob> DifficultyJobs(int firstLevel, int lastLevel, const std::vector<BotStrategy>& strategies,
                                          int runs, uint64_t firstSeed = 1);

// One game of a job in the headless game.
DifficultyRun PlayDifficultyJob(const DifficultyJob& job);

// Plays every job on `workers` processes (1: in this one), each game alone in its process's
// game, so the results are those of the jobs alone whatever the number of workers. Results come
// in the order of the jobs; `progress` hears of each one done. False, with the reason, when a
// worker could not be started or ended before its games were played.
bool PlayDifficultyJobs(const std::vector<DifficultyJob>& jobs, int workers, std::vector<DifficultyRun>& out,
                        std::string& error, const std::function<void(size_t done, size_t total)>& progress = {});

// ---- the report

struct DifficultyStats {
  int level = 0;
  BotStrategy strategy = BotStrategy::Goal;
  LIMIT limitType = LIMIT::MOVES;
  int limit = 0;
  int runs = 0;
  int wins = 0;
  int cutShort = 0;
  double passRate = 0;
  Interval interval;
  double meanUsed = 0;
  double p90Used = 0;
  std::array<double, 4> stars{};  // shares of 0, 1, 2 and 3 stars
  double meanScore = 0;
};

// One row per level and strategy, in the order they first appear in `runs`.
std::vector<DifficultyStats> Summarise(const std::vector<DifficultyRun>& runs);

}  // namespace bg
