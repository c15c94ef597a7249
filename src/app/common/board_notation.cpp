/*
 * Turns text tokens into the pieces on a live board, and the board back into text. ApplyBoard
 * checks the row and column counts and has ParsePieceToken read each token before it touches a
 * square; it then removes, repaints or makes pieces, with SetPiece giving a piece its colour and
 * kind. Pieces that had to be made are painted in a second pass, after one frame has run.
 * DescribeBoard and DescribeSquares share one row walker and change nothing.
 */
#include "app/common/board_notation.h"

#include "engine/render.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"

namespace bg {

// `out` is reset first, so "." succeeds with the default Keep. It means something only when true
// is returned: a refused token has already set the kind to Piece.
bool ParsePieceToken(const std::string& t, PieceToken& out, std::string& error) {
  out = {};
  if (t == ".") return true;
  if (t == "-") {
    out.kind = PieceToken::Kind::Empty;
    return true;
  }
  out.kind = PieceToken::Kind::Piece;
  if (t == "b") {
    out.color = kColorBombColor;
    out.type = static_cast<int>(ItemsTypes::BOMB);
    return true;
  }
  if (t == "i1" || t == "i2") {
    // "i2" becomes the base colour plus 2; PieceText subtracts the same base to get the 2 back.
    out.color = kIngredientColorBase + (t[1] - '0');
    out.type = static_cast<int>(ItemsTypes::INGREDIENT);
    return true;
  }
  // "3" is colour 3 with type 0, and "3v" adds the vertical stripe. "3x", "7" and an empty token
  // all fall through to the error.
  if (!t.empty() && t.size() <= 2 && t[0] >= '0' && t[0] <= '5') {
    out.color = t[0] - '0';
    if (t.size() == 1) return true;
    switch (t[1]) {
      case 'v': out.type = static_cast<int>(ItemsTypes::VERTICAL_STRIPPED); return true;
      case 'h': out.type = static_cast<int>(ItemsTypes::HORIZONTAL_STRIPPED); return true;
      case 'p': out.type = static_cast<int>(ItemsTypes::PACKAGE); return true;
      default: break;
    }
  }
  error = "unknown piece token '" + t + "'";
  return false;
}

namespace {
void SetPiece(Item* it, const PieceToken& tok) {
  const auto kind = static_cast<ItemsTypes>(tok.type);
  it->COLOR = tok.color;
  it->currentType = it->debugType = kind;
  it->nextType = ItemsTypes::NONE;
  it->stopBlink = kind != ItemsTypes::NONE;
  it->ShowSprite(kind);
  // The name carries the full colour number, base included, not the 1 or 2 of the token.
  if (kind == ItemsTypes::INGREDIENT) it->gameObject()->name = "ingredient_" + std::to_string(tok.color);
}
}  // namespace

bool ApplyBoard(World& world, LevelManager& lm, const std::vector<std::vector<std::string>>& rows, std::string& error,
                EmptyCells emptyCells) {
  if (static_cast<int>(rows.size()) != lm.level.maxRows) {
    error = "board needs " + std::to_string(lm.level.maxRows) + " rows, got " + std::to_string(rows.size());
    return false;
  }
  // The whole board is read before anything changes, so a bad row leaves the board as it was.
  std::vector<std::vector<PieceToken>> tokens(rows.size());
  for (int r = 0; r < lm.level.maxRows; ++r) {
    if (static_cast<int>(rows[r].size()) != lm.level.maxCols) {
      error = "board row " + std::to_string(r) + " needs " + std::to_string(lm.level.maxCols) + " tokens, got " +
              std::to_string(rows[r].size());
      return false;
    }
    tokens[r].resize(rows[r].size());
    for (int c = 0; c < lm.level.maxCols; ++c)
      if (!ParsePieceToken(rows[r][c], tokens[r][c], error)) return false;
  }
  // Held as Ref because a frame runs before they are painted; one that is gone by then reads as
  // null and is passed over.
  std::vector<std::pair<Ref<Item>, PieceToken>> created;
  for (int r = 0; r < lm.level.maxRows; ++r) {
    for (int c = 0; c < lm.level.maxCols; ++c) {
      const PieceToken& tok = tokens[r][c];
      // Tokens are indexed row first, but GetSquare takes the column first.
      Square* sq = lm.GetSquare(c, r, false);
      // Holes and cells that cannot hold a piece ignore their token.
      if (!sq || sq->IsNone() || !sq->CanGoInto() || tok.kind == PieceToken::Kind::Keep) continue;
      if (tok.kind == PieceToken::Kind::Empty) {
        if (Item* it = sq->item.get()) {
          // The square lets go of the piece before its object is destroyed, so it is not left
          // pointing at it.
          sq->item.reset();
          world.DestroyImmediate(it->gameObject());
        }
        continue;
      }
      if (Item* it = sq->item.get()) {
        SetPiece(it, tok);
      } else if (emptyCells == EmptyCells::Fill) {
        // If GenItem gives nothing, the cell stays empty and the call still succeeds.
        if (Item* made = sq->GenItem(false)) created.emplace_back(made, tok);
      }
    }
  }
  // A board that was only repainted or emptied runs no frame here.
  if (!created.empty()) {
    // New pieces choose a colour when they start; set the wanted one right after.
    world.RunFrame(0);
    for (auto& [ref, tok] : created)
      if (Item* it = ref.get()) {
        SetPiece(it, tok);
        // Put straight at its resting place with the falling and just-created marks cleared, the
        // piece counts as already landed.
        if (it->square) it->transform().SetPosition(Item::RestPosition(it->square.get()));
        it->falling = false;
        it->justCreatedItem = false;
      }
  }
  return true;
}

namespace {

// One string per row of the board, the cells' texts blank-separated.
template <typename CellText>
std::vector<std::string> DescribeRows(const LevelManager& lm, CellText cellText) {
  // `cellText` is handed whatever GetSquare returns, so it must cope with null.
  std::vector<std::string> out;
  for (int r = 0; r < lm.level.maxRows; ++r) {
    std::string line;
    for (int c = 0; c < lm.level.maxCols; ++c) {
      if (c) line += ' ';
      line += cellText(lm.GetSquare(c, r, false));
    }
    out.push_back(line);
  }
  return out;
}

std::string PieceText(const Item* it) {
  if (!it) return "-";
  switch (it->currentType) {
    case ItemsTypes::BOMB: return "b";
    case ItemsTypes::INGREDIENT: return "i" + std::to_string(it->COLOR - kIngredientColorBase);
    case ItemsTypes::VERTICAL_STRIPPED: return std::to_string(it->COLOR) + "v";
    case ItemsTypes::HORIZONTAL_STRIPPED: return std::to_string(it->COLOR) + "h";
    case ItemsTypes::PACKAGE: return std::to_string(it->COLOR) + "p";
    // Any other kind shows its colour alone, so its kind is lost in the text.
    default: return std::to_string(it->COLOR);
  }
}

}  // namespace

std::vector<std::string> DescribeBoard(const LevelManager& lm) {
  // A missing square and an empty one both read "-".
  return DescribeRows(lm, [](const Square* sq) { return PieceText(sq ? sq->item.get() : nullptr); });
}

std::vector<std::string> DescribeSquares(const LevelManager& lm) {
  return DescribeRows(lm, [](const Square* sq) { return std::to_string(sq ? static_cast<int>(sq->type) : 0); });
}

}  // namespace bg
