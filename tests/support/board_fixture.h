#pragma once
// A level on the headless game, played to the point where the player may move, with a board set
// to exactly the pieces a test needs.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/board_notation.h"
#include "app/common/game_session.h"
#include "engine/resources.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "support/temp_dir.h"

namespace bg::testing {

// Makes a level file that the game finds as the resource "Levels/<n>", in a folder that serves
// as the game's data folder.
inline void WriteLevel(const TempDir& dataDir, int n, const std::string& text) {
  dataDir.File("BerryGrove/Resources/Levels/" + std::to_string(n) + ".txt", text);
}

inline std::vector<std::vector<std::string>> SplitBoard(const std::vector<std::string>& rows) {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : rows) {
    std::istringstream ss(r);
    std::vector<std::string> toks;
    for (std::string t; ss >> t;) toks.push_back(t);
    out.push_back(toks);
  }
  return out;
}

class BoardFixture {
 public:
  static constexpr int kLevel = 900;

  // `levelText` is a whole level file; the level is opened and played until it takes input.
  explicit BoardFixture(const std::string& levelText, uint64_t seed = 1) {
    data_.UseAsDataPath();
    WriteLevel(data_, kLevel, levelText);
    GameSetup setup;
    setup.seed = seed;
    game_ = std::make_unique<HeadlessGame>(setup);
    game_->session().StartGameScene();
    game_->RunFrame();
    game_->session().OpenLevelDirect(kLevel);
    for (int i = 0; i < 600 && !(lm() && lm()->gameStatus() == GameState::Playing && game_->BoardStill()); ++i)
      game_->RunFrame();
  }

  HeadlessGame& game() { return *game_; }
  LevelManager* lm() const { return game_->level(); }
  World& world() { return game_->world(); }

  void SetBoard(const std::vector<std::string>& rows) {
    std::string error;
    ASSERT_TRUE(ApplyBoard(world(), *lm(), SplitBoard(rows), error)) << error;
  }
  std::vector<std::string> Board() const { return DescribeBoard(*lm()); }
  Item* ItemAt(int col, int row) const {
    Square* s = lm()->GetSquare(col, row, false);
    return s ? s->item.get() : nullptr;
  }
  Square* SquareAt(int col, int row) const { return lm()->GetSquare(col, row, false); }
  Vector3 CellCenter(int col, int row) const { return SquareAt(col, row)->transform().position(); }
  // A player's drag of the piece at (col, row) one cell toward (dc, dr).
  void Swap(int col, int row, int dc, int dr) {
    const Vector3 from = CellCenter(col, row);
    const Vector3 step = CellCenter(1, 0) - CellCenter(0, 0);
    const float cell = step.x;
    game_->Drag(from, from + Vector3(dc * cell, -dr * cell, 0));
  }

 private:
  TempDir data_{"bg_board"};
  std::unique_ptr<HeadlessGame> game_;
};

// A plain 9 x 9 board of ordinary cells.
inline std::string PlainLevel(int cols = 9, int rows = 9, int colors = 5, const char* extra = "") {
  std::string s = "MODE 0\nSIZE " + std::to_string(cols) + "/" + std::to_string(rows) + "\nLIMIT 0/30\nCOLOR LIMIT " +
                  std::to_string(colors) + "\nSTARS 100/200/300\n" + extra;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) s += c ? " 10" : "10";
    s += "\n";
  }
  return s;
}

}  // namespace bg::testing
