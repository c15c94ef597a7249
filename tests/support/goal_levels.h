#pragma once
// Level texts and boards for the tests of goals, limits and the level's interface.
#include <string>
#include <vector>

namespace bg::testing {

// A 9 x 9 level: goal `mode` (0 score, 1 collect, 2 ingredient, 3 jelly), a limit such as "0/1"
// (one move) or "1/60" (a minute), star thresholds "a/b/c", extra lines (the collect goal), and
// one cell token for every position unless `firstCell` overrides the top-left one.
inline std::string GoalLevel(int mode, const std::string& limit, const std::string& stars,
                             const std::string& extra = "", const std::string& firstCell = "10") {
  std::string s =
      "MODE " + std::to_string(mode) + "\nSIZE 9/9\nLIMIT " + limit + "\nCOLOR LIMIT 5\nSTARS " + stars + "\n" + extra;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) s += (c ? " " : "") + std::string(r == 0 && c == 0 ? firstCell : "10");
    s += "\n";
  }
  return s;
}

// No line anywhere; swapping the piece at (3, 0) to the left lines up three 3s along the top row.
inline std::vector<std::string> OneMoveBoard() {
  std::vector<std::string> rows;
  for (int r = 0; r < 9; ++r) {
    std::string row;
    for (int c = 0; c < 9; ++c) {
      int colour = (c + 2 * r) % 5;
      if (r == 0 && c < 2) colour = 3;
      row += (c ? " " : "") + std::to_string(colour);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace bg::testing
