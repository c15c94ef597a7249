#pragma once
// A level as read from its text file: goal, limit, colours, star thresholds and the board layout,
// parsed from text alone. Errors are returned, not logged: the level layer loads the file and
// says what went wrong.
//
// File format, one line each, in any order (the first matching key decides what a line is):
//   MODE n                target (0 score, 1 collect, 2 ingredient, 3 jelly)
//   SIZE cols/rows        board size; replaces the board arrays
//   LIMIT type/amount     0 = moves, 1 = seconds
//   COLOR LIMIT n         colours in play
//   STARS a/b/c           score for one, two and three stars
//   COLLECT COUNT a[/b]   per goal slot: pieces or ingredients to bring in
//   COLLECT ITEMS a[/b]   per goal slot: colour (1..6) or ingredient (1..2); read with the MODE
//                         already parsed, so MODE must come first
//   anything else         one board row of two-digit tokens "BO" (block digit, obstacle digit)
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/types.h"

namespace bg {

// One board position as the file describes it.
struct SquareBlocks {
  SquareTypes block = SquareTypes::EMPTY;
  SquareTypes obstacle = SquareTypes::NONE;
};

// What a line of a level file is, decided by its leading key.
enum class LevelLineKind { Mode, Size, Limit, ColorLimit, Stars, CollectCount, CollectItems, Grid };
LevelLineKind ClassifyLevelLine(std::string_view line);
// The key as written in the file, without its trailing blank ("" for board rows).
const char* LevelKeyText(LevelLineKind kind);
// Visits every non-empty line of a level text (split at line feeds, a leading byte-order mark
// dropped) with its 1-based line number in the file; stops, returning false, when visit does.
bool ForEachLevelLine(std::string_view text, const std::function<bool(int, std::string_view)>& visit);

// Decimal integer with optional sign and surrounding white space; false for anything else,
// including values that do not fit an int.
bool TryParseDecimalInt(std::string_view text, int& out);

// The values a level file sets. The level controller carries them under these names, which the
// rest of the game uses.
struct LevelFile {
  // Largest board side the parser accepts. Far above what fits a phone screen, but keeps a typo
  // such as "SIZE 9999/9999" from allocating a hundred million positions.
  static constexpr int kMaxBoardSide = 99;
  static constexpr int kDefaultSide = 9;

  int maxCols = kDefaultSide;
  int maxRows = kDefaultSide;
  Target target = Target::SCORE;
  LIMIT limitType = LIMIT::MOVES;
  int Limit = 30;
  int colorLimit = 0;
  int star1 = 0;
  int star2 = 0;
  int star3 = 0;
  std::array<int, 2> ingrCountTarget{0, 0};
  std::array<Ingredients, 2> ingrTarget{Ingredients::None, Ingredients::None};
  std::array<CollectItems, 2> collectItems{CollectItems::None, CollectItems::None};
  // row * maxCols + col; an entry without a record means no SIZE line has been read yet.
  std::vector<std::optional<SquareBlocks>> levelSquaresFile =
      std::vector<std::optional<SquareBlocks>>(static_cast<size_t>(kDefaultSide) * kDefaultSide);

  int TargetBlocks() const { return targetBlocks; }
  void TargetBlocks(int value) { targetBlocks = value < 0 ? 0 : value; }

  // Jelly layers on the parsed board: 1 per BLOCK, 2 per DOUBLEBLOCK.
  void CountTargetBlocks();
  // Forgets the goals of the previous level before a new one is read.
  void ClearGoals();

  // The record at (col, row), or nullptr off the board or where no record exists.
  const SquareBlocks* BlockAt(int col, int row) const;

 private:
  int targetBlocks = 0;
};

// Parses a whole level text into `level`. Fields the text does not mention keep their values. On
// a malformed line it keeps what earlier lines set, reads no further and returns the error, which
// names the line ("Level file line N: ..."); "" after a clean parse. `onResized` is called right
// after each SIZE line has replaced the board records.
std::string ParseLevelText(std::string_view text, LevelFile& level, const std::function<void()>& onResized = {});

}  // namespace bg
