#pragma once
// Small helpers for board tests that set a situation, make one move or one blast, and look at
// what it did: a background that never lines up, the sounds a test listens for, playing until a
// condition holds, and a before/after picture of which pieces were taken.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "progress/sound_base.h"
#include "support/board_fixture.h"

namespace bg::testing {

// Rows where "x" is a background that never lines up, even after one swap (colours 1 to 3, each
// anti-diagonal one colour); tests draw their own pieces in colours 0 and 4.
inline std::vector<std::string> Art(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    int c = 0;
    // Kept in a named variable: a range-for over an element of a temporary would read freed memory.
    const auto split = SplitBoard({rows[r]});
    for (const auto& tok : split[0]) {
      if (c) line += ' ';
      line += tok == "x" ? std::to_string(1 + (c + static_cast<int>(r)) % 3) : tok;
      ++c;
    }
    out.push_back(line);
  }
  return out;
}

// The sounds a test listens for, registered under their own names so that what is recorded is
// the name the game asked for.
inline void ListenTo(const std::vector<std::string>& names) {
  for (const auto& n : names) SoundBase::Instance->clips[n] = {std::make_shared<AudioClip>(n, std::vector<int16_t>{})};
}

inline bool Played(BoardFixture& f, const std::string& name) {
  for (const auto& s : f.game().audio().TakeSounds())
    if (s == name) return true;
  return false;
}

inline bool RunUntil(BoardFixture& f, const std::function<bool()>& done, double maxSeconds = 3) {
  const double end = f.world().time.time + maxSeconds;
  while (!done()) {
    if (f.world().time.time > end) return false;
    f.game().RunFrame();
  }
  return true;
}

inline void RunFor(BoardFixture& f, double seconds) {
  const double end = f.world().time.time + seconds;
  while (f.world().time.time < end) f.game().RunFrame();
}

// The pieces of every cell, held by handle, to tell afterwards which of them were taken.
using BoardSnapshot = std::vector<std::vector<Ref<Item>>>;

inline BoardSnapshot Snapshot(const BoardFixture& f) {
  BoardSnapshot s(f.lm()->level.maxRows);
  for (int r = 0; r < f.lm()->level.maxRows; ++r)
    for (int c = 0; c < f.lm()->level.maxCols; ++c) s[r].emplace_back(f.ItemAt(c, r));
  return s;
}

// One row of text per board row: "x" a piece that has been taken (being destroyed or gone),
// "." one still on the board, "-" a cell that held none.
inline std::vector<std::string> Taken(const BoardSnapshot& s) {
  std::vector<std::string> out;
  for (const auto& row : s) {
    std::string line;
    for (const auto& it : row) {
      if (!line.empty()) line += ' ';
      line += it.key() == 0 ? "-" : (!it || it->destroying) ? "x" : ".";
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace bg::testing
