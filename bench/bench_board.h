#pragma once
// A benchmark's level: the headless game on a plain board with exactly the pieces it measures.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/common/board_notation.h"
#include "game/level/level_manager.h"
#include "support/board_fixture.h"

namespace bg::bench {

// Sets the pieces, or stops the program: a benchmark on another board would measure something else.
inline void SetBoardOrDie(testing::BoardFixture& f, const std::vector<std::string>& rows) {
  std::string error;
  if (!f.lm() || !ApplyBoard(f.world(), *f.lm(), testing::SplitBoard(rows), error)) {
    std::fprintf(stderr, "cannot set the board: %s\n", error.c_str());
    std::abort();
  }
}

// A 9 x 9 level of six colours, idle in play, with `rows` set and no idle blinking.
inline std::unique_ptr<testing::BoardFixture> OpenBoard(const std::vector<std::string>& rows) {
  auto f = std::make_unique<testing::BoardFixture>(testing::PlainLevel(9, 9, 6));
  SetBoardOrDie(*f, rows);
  f->lm()->blinking.blinkTimer = 1e9f;
  return f;
}

}  // namespace bg::bench
