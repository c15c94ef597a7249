#pragma once
// Boards for the rules' tests written as rows of tokens: `-` an empty cell, `0`..`5` an ordinary
// piece of that colour, `3v` / `3h` / `3p` a striped or package piece of colour 3, `b` a colour
// bomb, `i` an ingredient; a trailing `*` marks a piece dropped in by the refill under way.
#include <sstream>
#include <string>
#include <vector>

#include "game/core/board_state.h"

namespace bg::testing {

inline BoardState BoardText(const std::vector<std::string>& rows) {
  std::vector<std::vector<std::string>> tokens;
  for (const std::string& line : rows) {
    std::istringstream in(line);
    std::vector<std::string>& row = tokens.emplace_back();
    for (std::string t; in >> t;) row.push_back(t);
  }
  BoardState b(tokens.empty() ? 0 : static_cast<int>(tokens[0].size()), static_cast<int>(tokens.size()));
  for (int r = 0; r < b.rows(); ++r)
    for (int c = 0; c < b.cols() && c < static_cast<int>(tokens[r].size()); ++c) {
      std::string t = tokens[r][c];
      if (t == "-") continue;
      PieceState p;
      if (t.back() == '*') {
        p.justCreated = true;
        t.pop_back();
      }
      if (t == "b") {
        p.kind = ItemsTypes::BOMB;
        p.colour = kColorBombColor;
      } else if (t == "i") {
        p.kind = ItemsTypes::INGREDIENT;
        p.colour = kIngredientColorBase + 1;
      } else {
        p.colour = t[0] - '0';
        if (t.size() > 1)
          p.kind = t[1] == 'v'   ? ItemsTypes::VERTICAL_STRIPPED
                   : t[1] == 'h' ? ItemsTypes::HORIZONTAL_STRIPPED
                                 : ItemsTypes::PACKAGE;
      }
      b.Place(c, r, p);
    }
  return b;
}

}  // namespace bg::testing
