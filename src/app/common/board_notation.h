#pragma once
// The board notation of scenarios and test fixtures, one token per cell:
//   -        no piece            0..5   an ordinary piece of that colour
//   3v 3h 3p a striped (vertical / horizontal) piece or a package of colour 3
//   b        a colour bomb       i1 i2  the two ingredients
//   .        keep the piece the level generated
#include <string>
#include <vector>

namespace bg {

class LevelManager;
class World;

struct PieceToken {
  enum class Kind { Keep, Empty, Piece } kind = Kind::Keep;
  int color = 0;
  int type = 0;  // ItemsTypes value
};

// False, with the reason in `error`, when the token is not of the notation.
bool ParsePieceToken(const std::string& token, PieceToken& out, std::string& error);
// What a piece token does on a cell that can hold a piece but holds none.
enum class EmptyCells {
  Fill,    // a piece is made for it at once (test fixtures building a situation)
  Ignore,  // the token is skipped (scenario scripts: the board is only ever repainted)
};
// Applies rows of tokens to the board as it stands (no settling starts). Tokens on holes and on
// cells that cannot hold a piece are ignored. Pieces made for empty cells get their colours
// once they have started.
bool ApplyBoard(World& world, LevelManager& lm, const std::vector<std::vector<std::string>>& rows, std::string& error,
                EmptyCells emptyCells = EmptyCells::Fill);
// The board as rows of tokens ("-" where a cell holds no piece).
std::vector<std::string> DescribeBoard(const LevelManager& lm);
// Each cell's current kind as a digit, blank-separated per row.
std::vector<std::string> DescribeSquares(const LevelManager& lm);

}  // namespace bg
