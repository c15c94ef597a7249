#pragma once
// Developer tool: saves the colours of the pieces on the board and puts them back later, so a
// board situation seen once can be reproduced. The snapshot lives in the data folder as the text
// resource "levelstate.txt".
#include <vector>

namespace bg {

class LevelDebugger {
 public:
  // The snapshot format holds at most this many board positions.
  static constexpr int kMaxPositions = 99;

  // Writes items[row * maxCols + col] for every position, each followed by one blank, on one line.
  // Boards over kMaxPositions positions (or items too short for the board) are refused with an
  // error in the log and nothing is written.
  static void SaveMap(const std::vector<int>& items, int maxCols, int maxRows);

  // kMaxPositions entries: zeros, overwritten from the snapshot (-1 marks a position without a cell).
  // A snapshot must hold exactly one number per board position.
  // Returns an empty table, after logging why, when nothing may be applied: a board over
  // kMaxPositions positions, no snapshot, or a snapshot that is not a list of numbers for this board.
  static std::vector<int> LoadMap(int maxCols, int maxRows);
};

}  // namespace bg
