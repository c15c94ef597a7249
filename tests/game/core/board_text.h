#pragma once
// Boards for the rules' tests written as rows of tokens: `-` an empty cell, `0`..`5` an ordinary
// piece of that colour, `3v` / `3h` / `3p` a striped or package piece of colour 3, `b` a colour
// bomb, `i` an ingredient; a trailing `*` marks a piece dropped in by the refill under way. A cell
// of another kind: `.` a hole, `S` a solid block, `U` an indestructible one, `T` a thriving one
// (none holds a piece), or a leading `W` (cage), `J` (jelly) or `D` (double jelly) before the
// piece token, as in `W3` or `J-`.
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
      CellState& cell = *b.At(c, r);
      switch (t[0]) {
        case '.': cell.type = SquareTypes::NONE; continue;
        case 'S': cell.type = SquareTypes::SOLIDBLOCK, cell.layers = 1; continue;
        case 'U': cell.type = SquareTypes::UNDESTROYABLE, cell.layers = 1; continue;
        case 'T': cell.type = SquareTypes::THRIVING, cell.layers = 1; continue;
        case 'W': cell.type = SquareTypes::WIREBLOCK; break;
        case 'J': cell.type = SquareTypes::BLOCK; break;
        case 'D': cell.type = SquareTypes::DOUBLEBLOCK; break;
        default: break;
      }
      if (cell.type != SquareTypes::EMPTY) {
        cell.layers = cell.type == SquareTypes::DOUBLEBLOCK ? 2 : 1;
        t.erase(0, 1);
      }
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

// The board written back in the same tokens (the refill's `*` left out), one string a row.
inline std::vector<std::string> BoardRows(const BoardState& b) {
  std::vector<std::string> out;
  for (int r = 0; r < b.rows(); ++r) {
    std::string line;
    for (int c = 0; c < b.cols(); ++c) {
      const CellState& cell = *b.At(c, r);
      std::string t;
      switch (cell.type) {
        case SquareTypes::NONE: t = "."; break;
        case SquareTypes::SOLIDBLOCK: t = "S"; break;
        case SquareTypes::UNDESTROYABLE: t = "U"; break;
        case SquareTypes::THRIVING: t = "T"; break;
        case SquareTypes::WIREBLOCK: t = "W"; break;
        case SquareTypes::BLOCK: t = "J"; break;
        case SquareTypes::DOUBLEBLOCK: t = "D"; break;
        default: break;
      }
      if (t.empty() || t == "W" || t == "J" || t == "D") {
        const PieceState& p = cell.piece;
        if (!cell.hasPiece)
          t += "-";
        else if (p.kind == ItemsTypes::BOMB)
          t += "b";
        else if (p.kind == ItemsTypes::INGREDIENT)
          t += "i";
        else
          t += std::to_string(p.colour) + (p.kind == ItemsTypes::VERTICAL_STRIPPED     ? "v"
                                           : p.kind == ItemsTypes::HORIZONTAL_STRIPPED ? "h"
                                           : p.kind == ItemsTypes::PACKAGE             ? "p"
                                                                                       : "");
      }
      line += (c ? " " : "") + t;
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace bg::testing
