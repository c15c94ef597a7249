/*
 * Holds what commands that play many games have in common: the reading of their shared options and
 * a progress bar. A command offers an option to BotRuns first and looks at the name itself only on
 * NotMine; on Bad, why holds the message and the command should stop, since a number out of range
 * may already be stored. The bar keeps its last drawn figure between calls and forgets it when
 * done reaches total, ready for the next count.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "app/tool/commands.h"

namespace bg::tool {

void ProgressBar(size_t done, size_t total) {
  // Redrawn when its figure moves by a thousandth, so that a run of many short games does not
  // spend its time writing to the terminal.
  static size_t shown = static_cast<size_t>(-1);
  // A total of 5000 gives a step of 6: after 100 is drawn, 101 to 105 are skipped.
  const size_t step = total / 1000 + 1;
  if (done != total && done != 0 && shown != static_cast<size_t>(-1) && done < shown + step && done > shown) return;
  shown = done == total ? static_cast<size_t>(-1) : done;
  constexpr size_t kWidth = 30;
  const size_t filled = total ? done * kWidth / total : kWidth;
  std::string bar(filled, '#');
  bar.append(kWidth - filled, '-');
  std::fprintf(stderr, "\r[%s] %zu/%zu", bar.c_str(), done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// hardware_concurrency may return 0 when the count is unknown, hence the minimum of one worker.
BotRuns::BotRuns() : jobs(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}

BotRuns::Read BotRuns::Option(const std::string& name, const std::string& value, std::string& why) {
  if (name == "--runs") {
    if (Number(value.c_str(), runs) && runs >= 1) return Read::Taken;
    why = "--runs needs a count of 1 or more";
  } else if (name == "--jobs") {
    if (Number(value.c_str(), jobs) && jobs >= 1) return Read::Taken;
    why = "--jobs needs a count of 1 or more";
  } else if (name == "--seed") {
    if (Number(value.c_str(), seed)) return Read::Taken;
    why = "--seed needs a whole number";
  } else {
    return Read::NotMine;
  }
  return Read::Bad;
}

}  // namespace bg::tool
