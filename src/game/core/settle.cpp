#include "game/core/settle.h"

#include <vector>

#include "game/core/blasts.h"
#include "game/core/combines.h"
#include "game/core/matching.h"
#include "game/core/swap_rules.h"

namespace bg {
namespace {

void Swap(BoardState& b, int a, int c) {
  std::swap(b.cell(a).hasPiece, b.cell(c).hasPiece);
  std::swap(b.cell(a).piece, b.cell(c).piece);
}

int RunThrough(const BoardState& b, int cell) {
  std::vector<int> out;
  LinesAround(b, b.ColOf(cell), b.RowOf(cell), FindSeparating::NONE, 3, false, out);
  return static_cast<int>(out.size());
}

// Clears every queued cell, with the blasts of the special pieces among them; a piece marked with
// a next kind leaves that special piece behind in its cell.
void Clear(BoardState& b, std::vector<int> queue, const SettleRules& rules, SettleResult& r) {
  std::vector<unsigned char> gone(static_cast<size_t>(b.size()), 0);
  std::vector<PieceState> made(static_cast<size_t>(b.size()));
  std::vector<unsigned char> makes(static_cast<size_t>(b.size()), 0);
  std::vector<int> blast;
  for (size_t i = 0; i < queue.size(); ++i) {
    const int c = queue[i];
    CellState& cell = b.cell(c);
    if (!cell.hasPiece || gone[static_cast<size_t>(c)]) continue;
    gone[static_cast<size_t>(c)] = 1;
    const PieceState p = cell.piece;
    BlastOf(b, c, blast);
    for (int t : blast)
      if (b.cell(t).hasPiece && !SurvivesBlasts(b.cell(t).piece.kind)) queue.push_back(t);
    if (p.nextKind != ItemsTypes::NONE) {
      makes[static_cast<size_t>(c)] = 1;
      made[static_cast<size_t>(c)] = PieceState{p.colour, p.nextKind, ItemsTypes::NONE, false, false};
    }
  }
  for (int c = 0; c < b.size(); ++c) {
    if (!gone[static_cast<size_t>(c)]) continue;
    CellState& cell = b.cell(c);
    cell.hasPiece = false;
    ++r.pieces;
    r.score += rules.scoreForItem;
    if (cell.type == SquareTypes::DOUBLEBLOCK || cell.type == SquareTypes::BLOCK) {
      cell.type = cell.type == SquareTypes::DOUBLEBLOCK ? SquareTypes::BLOCK : SquareTypes::EMPTY;
      if (cell.layers > 0) --cell.layers;
      ++r.layers;
      r.score += rules.scoreForBlock;
    }
    if (makes[static_cast<size_t>(c)]) {
      cell.hasPiece = true;
      cell.piece = made[static_cast<size_t>(c)];
    }
  }
}

// Pieces fall straight down over empty cells that take them, passing holes; solid cells and
// caged pieces stop a column. New pieces drop in where nothing above holds one back.
void FallAndRefill(BoardState& b, const SettleRules& rules, RandomSource& random) {
  for (int col = 0; col < b.cols(); ++col) {
    for (int row = b.rows() - 1; row >= 0; --row) {
      CellState* to = b.At(col, row);
      if (!CanGoInto(to->type) || to->hasPiece) continue;
      for (int above = row - 1; above >= 0; --above) {
        CellState* from = b.At(col, above);
        if (from->type == SquareTypes::NONE) continue;
        if (!from->hasPiece) {
          if (!CanGoInto(from->type)) break;
          continue;
        }
        if (!CanGoOut(from->type)) break;
        to->hasPiece = true;
        to->piece = from->piece;
        from->hasPiece = false;
        break;
      }
    }
    for (int row = 0; row < b.rows(); ++row) {
      CellState* c = b.At(col, row);
      if (c->type == SquareTypes::NONE) continue;
      if (!CanGoInto(c->type) || c->hasPiece) break;
      PieceState p;
      p.colour = RefillColour(&b, col, row, rules.colours, -1, random);
      p.justCreated = true;
      c->hasPiece = true;
      c->piece = p;
    }
  }
}

}  // namespace

SettleResult PlayMove(BoardState& b, int col, int row, int dc, int dr, const SettleRules& rules, RandomSource& random) {
  SettleResult r;
  const int from = b.IndexOf(col, row), to = b.IndexOf(col + dc, row + dr);
  if (from < 0 || to < 0 || from == to || !b.cell(from).hasPiece || !b.cell(to).hasPiece) return r;
  if (!CanGoOut(b.cell(from).type) || !CanGoOut(b.cell(to).type)) return r;
  Swap(b, from, to);
  SwapPieces pieces;
  pieces.dragged = b.cell(to).piece.kind;
  pieces.partner = b.cell(from).piece.kind;
  pieces.draggedRun = RunThrough(b, to);
  pieces.partnerRun = RunThrough(b, from);
  if (!SwapAccepted(pieces, false)) {
    Swap(b, from, to);
    return r;
  }
  r.kept = true;
  // The drag points from the target back to where the piece started, y up.
  const SwapOutcome out = KeptSwapOutcome(pieces, {static_cast<float>(-dc), static_cast<float>(dr)});
  if (out.draggedMark != ItemsTypes::NONE) b.cell(to).piece.nextKind = out.draggedMark;
  if (out.partnerMark != ItemsTypes::NONE) b.cell(from).piece.nextKind = out.partnerMark;

  std::vector<int> queue;
  switch (out.combination) {
    case SwapCombination::None: break;
    case SwapCombination::ColourBombOnPartner:
    case SwapCombination::ColourBombOnDragged: {
      const int bomb = out.combination == SwapCombination::ColourBombOnPartner ? to : from;
      const int other = bomb == to ? from : to;
      CellsOfColour(b, b.cell(other).piece.colour, queue);
      queue.push_back(bomb);
      break;
    }
    case SwapCombination::TwoColourBombs:
      for (int c = 0; c < b.size(); ++c) queue.push_back(c);
      break;
    case SwapCombination::CrossOfStripes: {
      std::vector<int> line;
      RowCells(b.cols(), b.rows(), b.RowOf(to), queue);
      ColumnCells(b.cols(), b.rows(), b.ColOf(to), line);
      queue.insert(queue.end(), line.begin(), line.end());
      break;
    }
    case SwapCombination::StripedWithPackage:
    case SwapCombination::PackageWithStriped:
      CellsAround(b.cols(), b.rows(), b.ColOf(from), b.RowOf(from), queue);
      break;
    case SwapCombination::TwoPackages: TwoPackagesArea(b, b.ColOf(from), b.RowOf(from), queue); break;
  }

  SwapLead lead;
  lead.dragged = true;
  lead.draggedCell = out.partnerLeads ? from : to;
  lead.switchedCell = out.partnerLeads ? to : from;
  lead.draggedColour = b.cell(lead.draggedCell).piece.colour;
  lead.draggedMove = {static_cast<float>(-dc), static_cast<float>(dr)};
  CombineBuilder builder;
  for (; r.passes < rules.maxPasses; ++r.passes) {
    for (const Combine* k : builder.Build(b, lead, random)) {
      if (k->specialCell >= 0) b.cell(k->specialCell).piece.nextKind = k->nextType;
      queue.insert(queue.end(), k->cells.begin(), k->cells.end());
    }
    if (queue.empty()) break;
    Clear(b, std::move(queue), rules, r);
    queue.clear();
    for (int c = 0; c < b.size(); ++c) b.cell(c).piece.justCreated = false;
    FallAndRefill(b, rules, random);
    lead = SwapLead{};  // later lines were made by falling pieces
  }
  return r;
}

}  // namespace bg
