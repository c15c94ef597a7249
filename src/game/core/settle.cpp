#include "game/core/settle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/blasts.h"
#include "game/core/combines.h"
#include "game/core/matching.h"
#include "game/core/swap_rules.h"

namespace bg {
namespace {

constexpr double kPackageDelay = 0.1;    // a package goes off this long after it is hit
constexpr double kSpecialWait = 0.1;     // the settling's pause before each special piece of a group
constexpr double kPassWait = 0.1;        // from the start of a pass to its grouping of lines
constexpr double kDoubleBombStep = 0.3;  // two colour bombs clear one column each this often
constexpr int kFirstPiece = 1;

bool IsStriped(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED; }

// The settling of one move on a board value. Pieces carry an identity while a pass clears the
// board, so that a blast listed before a chain put a new special piece into a cell passes over it,
// as the board in play passes over the piece it listed.
class Settler {
 public:
  Settler(BoardState& b, const SettleRules& rules, RandomSource& random, SettleDraws* known, SettleResult& r)
      : b_(b), rules_(rules), random_(random), known_(known), r_(r), id_(static_cast<size_t>(b.size()), 0) {
    wanted_[0] = rules.ingredientsWanted[0];
    wanted_[1] = rules.ingredientsWanted[1];
    Identify();
  }

  void Swap(int from, int to) {
    std::swap(b_.cell(from).hasPiece, b_.cell(to).hasPiece);
    std::swap(b_.cell(from).piece, b_.cell(to).piece);
    std::swap(id_[static_cast<size_t>(from)], id_[static_cast<size_t>(to)]);
  }

  void SetOff(SwapCombination combination, int a, int bCell);
  // A colour bomb swapped with `other`; `a` is the cell the dragged piece went to.
  void ColourBomb(int bomb, int other, int a);
  void Settle(SwapLead lead);

 private:
  enum class EventKind { Exit, Package, Column };
  struct Event {
    double at;
    int seq;
    EventKind kind;
    int cell;
    PieceState piece;
    int id;
  };
  struct Listed {
    int cell;
    int id;
    ItemsTypes kind;
  };

  void Identify() {
    for (int c = 0; c < b_.size(); ++c) id_[static_cast<size_t>(c)] = b_.cell(c).hasPiece ? NewId() : 0;
  }
  int NewId() {
    alive_.push_back(1);
    return static_cast<int>(alive_.size()) - 1 + kFirstPiece;
  }
  bool Alive(int id) const { return id >= kFirstPiece && alive_[static_cast<size_t>(id - kFirstPiece)]; }
  void Gone(int id) {
    if (id >= kFirstPiece) alive_[static_cast<size_t>(id - kFirstPiece)] = 0;
  }
  bool Holds(int cell, int id) const { return id >= kFirstPiece && id_[static_cast<size_t>(cell)] == id; }

  void Schedule(double at, EventKind kind, int cell, const PieceState& p, int id) {
    events_.push_back(Event{at, seq_++, kind, cell, p, id});
  }
  // Runs what is due up to `until` in the order it falls due; what it sets off is run too.
  void Advance(double until);
  void Drain() { Advance(1e300); }

  // The pieces standing in `cells` now, each listed once.
  std::vector<Listed> List(const std::vector<int>& cells) const;
  void DestroyListed(const std::vector<Listed>& listed, bool blast);

  void DestroyItem(int cell, bool showScore);
  void Finish(int cell, const PieceState& p, int id);
  void PackageGoes(int cell, const PieceState& p, int id);
  void Stripe(int cell, bool horizontal);
  void HitCell(int cell);
  void ClearColumn(int col);

  void ClearLines(const SwapLead& lead);
  void QueueIngredientsAtTheBottom();
  void Refill();
  void ColourNew(int cell, int exceptColour);
  void SpreadThriving();

  BoardState& b_;
  const SettleRules& rules_;
  RandomSource& random_;
  SettleDraws* known_;
  SettleResult& r_;
  std::vector<int> id_;               // the identity of each cell's piece, 0 for none
  std::vector<unsigned char> alive_;  // by identity: on the board or on its way off
  std::vector<Event> events_;
  std::vector<int> queued_;  // ingredients at the bottom, taken at the start of the next pass
  double now_ = 0;
  int seq_ = 0;
  bool thrivingDestroyed_ = false;
  int wanted_[2] = {0, 0};  // ingredients of each slot still to bring down
  double settleAt_ = 0;     // when the settling starts (two colour bombs clear the board first)
  CombineBuilder builder_;
  MatchSearch search_;
};

void Settler::Advance(double until) {
  for (;;) {
    auto next = std::min_element(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
      return x.at < y.at || (x.at == y.at && x.seq < y.seq);
    });
    if (next == events_.end() || next->at > until) break;
    const Event e = *next;
    events_.erase(next);
    now_ = std::max(now_, e.at);
    switch (e.kind) {
      case EventKind::Exit: Finish(e.cell, e.piece, e.id); break;
      case EventKind::Package: PackageGoes(e.cell, e.piece, e.id); break;
      case EventKind::Column: ClearColumn(e.cell); break;
    }
  }
  if (until < 1e300) now_ = std::max(now_, until);
}

std::vector<Settler::Listed> Settler::List(const std::vector<int>& cells) const {
  std::vector<Listed> out;
  for (int c : cells) {
    const CellState& cell = b_.cell(c);
    if (!cell.hasPiece) continue;
    const int id = id_[static_cast<size_t>(c)];
    if (std::any_of(out.begin(), out.end(), [id](const Listed& l) { return l.id == id; })) continue;
    out.push_back(Listed{c, id, cell.piece.kind});
  }
  return out;
}

void Settler::DestroyListed(const std::vector<Listed>& listed, bool blast) {
  for (const Listed& l : listed) {
    if (!Holds(l.cell, l.id)) continue;
    if (blast && SurvivesBlasts(b_.cell(l.cell).piece.kind)) continue;
    DestroyItem(l.cell, true);
  }
}

void Settler::DestroyItem(int cell, bool showScore) {
  CellState& c = b_.cell(cell);
  if (!c.hasPiece) return;
  const PieceState p = c.piece;
  const int id = id_[static_cast<size_t>(cell)];
  c.hasPiece = false;
  c.piece = PieceState{};
  id_[static_cast<size_t>(cell)] = 0;
  ++r_.pieces;
  if (showScore) r_.score += rules_.scoreForItem;
  if (p.kind == ItemsTypes::INGREDIENT) {
    ++r_.ingredients;
    for (int slot = 0; slot < 2; ++slot)
      if (kIngredientColorBase + static_cast<int>(rules_.ingredients[slot]) == p.colour && wanted_[slot] > 0) {
        --wanted_[slot];
        break;
      }
  }
  switch (p.kind) {
    case ItemsTypes::NONE: Schedule(now_ + rules_.exitSeconds, EventKind::Exit, cell, p, id); break;
    case ItemsTypes::PACKAGE: Schedule(now_ + kPackageDelay, EventKind::Package, cell, p, id); break;
    default: Finish(cell, p, id); break;
  }
}

void Settler::Finish(int cell, const PieceState& p, int id) {
  HitCell(cell);
  if (IsStriped(p.kind)) Stripe(cell, p.kind == ItemsTypes::HORIZONTAL_STRIPPED);
  if (p.nextKind != ItemsTypes::NONE) {
    // The special piece the line was marked for takes the cell at once, in the line's colour.
    CellState& c = b_.cell(cell);
    c.hasPiece = true;
    c.piece = PieceState{p.nextKind == ItemsTypes::BOMB ? kColorBombColor : p.colour, p.nextKind, ItemsTypes::NONE,
                         false, false};
    id_[static_cast<size_t>(cell)] = NewId();
  }
  Gone(id);
}

void Settler::PackageGoes(int cell, const PieceState& p, int id) {
  HitCell(cell);
  std::vector<int> around;
  CellsAround(b_.cols(), b_.rows(), b_.ColOf(cell), b_.RowOf(cell), around);
  DestroyListed(List(around), true);
  PieceState spent = p;
  spent.kind = ItemsTypes::NONE;
  Finish(cell, spent, id);
}

void Settler::Stripe(int cell, bool horizontal) {
  std::vector<int> line;
  if (horizontal)
    RowCells(b_.cols(), b_.rows(), b_.RowOf(cell), line);
  else
    ColumnCells(b_.cols(), b_.rows(), b_.ColOf(cell), line);
  DestroyListed(List(line), true);
  for (int c : line) {
    const SquareTypes t = b_.cell(c).type;
    if (t == SquareTypes::THRIVING || t == SquareTypes::SOLIDBLOCK) HitCell(c);
  }
}

void Settler::HitCell(int cell) {
  CellState& c = b_.cell(cell);
  if (c.type == SquareTypes::UNDESTROYABLE) return;
  // A hit next to solid or thriving blocks breaks them too, but they do not pass it on.
  if (c.type != SquareTypes::SOLIDBLOCK && c.type != SquareTypes::THRIVING) {
    const int col = b_.ColOf(cell), row = b_.RowOf(cell);
    const int next[4][2] = {{col, row + 1}, {col, row - 1}, {col - 1, row}, {col + 1, row}};
    for (const auto& n : next) {
      const int i = b_.IndexOf(n[0], n[1]);
      if (i >= 0 && (b_.cell(i).type == SquareTypes::SOLIDBLOCK || b_.cell(i).type == SquareTypes::THRIVING))
        HitCell(i);
    }
  }
  if (c.layers <= 0) return;
  switch (c.type) {
    case SquareTypes::BLOCK:
    case SquareTypes::DOUBLEBLOCK:  // the board in play keeps two layers of jelly as a jelly cell
      r_.score += rules_.scoreForBlock;
      ++r_.layers;
      break;
    case SquareTypes::WIREBLOCK: r_.score += rules_.scoreForWireBlock; break;
    case SquareTypes::SOLIDBLOCK: r_.score += rules_.scoreForSolidBlock; break;
    case SquareTypes::THRIVING:
      r_.score += rules_.scoreForThrivingBlock;
      thrivingDestroyed_ = true;
      break;
    default: break;
  }
  if (c.layers > 1) c.type = SquareTypes::BLOCK;
  if (--c.layers == 0) c.type = SquareTypes::EMPTY;
}

void Settler::ClearColumn(int col) {
  std::vector<int> column;
  ColumnCells(b_.cols(), b_.rows(), col, column);
  DestroyListed(List(column), false);
}

void Settler::ColourBomb(int bomb, int other, int a) {
  const PieceState o = b_.cell(other).piece;
  if (b_.cell(bomb).piece.kind != ItemsTypes::BOMB || o.kind == ItemsTypes::INGREDIENT) return;
  std::vector<int> cells;
  switch (o.kind) {
    case ItemsTypes::NONE:
      CellsOfColour(b_, o.colour, cells);
      DestroyListed(List(cells), false);
      break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
    case ItemsTypes::PACKAGE:
      // Every piece of the colour turns special and stays on the board; each stripe draws its
      // own direction.
      CellsOfColour(b_, o.colour, cells);
      for (int c : cells) {
        ItemsTypes kind = ItemsTypes::PACKAGE;
        if (o.kind != ItemsTypes::PACKAGE && !(known_ && known_->Stripe(c, kind)))
          kind = random_.Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED;
        b_.cell(c).piece.kind = kind;
      }
      break;
    case ItemsTypes::BOMB: {
      // The board goes column by column from the bomb's outward, and settles once the longer
      // half is done.
      const int col = b_.ColOf(a);
      const int right = b_.cols() - col, left = col;
      for (int i = 0; i < right; ++i) Schedule(now_ + kDoubleBombStep * i, EventKind::Column, col + i, {}, 0);
      for (int i = 0; i < left; ++i) Schedule(now_ + kDoubleBombStep * i, EventKind::Column, col - 1 - i, {}, 0);
      Advance(now_);
      settleAt_ = now_ + kDoubleBombStep * std::max(right, left);
      break;
    }
    default: break;
  }
  if (b_.cell(bomb).hasPiece && b_.cell(bomb).piece.kind == ItemsTypes::BOMB) DestroyItem(bomb, false);
}

void Settler::SetOff(SwapCombination combination, int a, int bCell) {
  // `a` holds the dragged piece, `bCell` its partner; both have changed places already.
  switch (combination) {
    case SwapCombination::None: break;
    case SwapCombination::ColourBombOnPartner:
    case SwapCombination::TwoColourBombs: ColourBomb(a, bCell, a); break;
    case SwapCombination::ColourBombOnDragged: ColourBomb(bCell, a, a); break;
    case SwapCombination::CrossOfStripes:
      // The partner gives its stripe up to the cross; the dragged piece's row goes first.
      b_.cell(bCell).piece.kind = b_.cell(bCell).piece.nextKind = ItemsTypes::NONE;
      Stripe(a, true);
      Stripe(a, false);
      break;
    case SwapCombination::StripedWithPackage:
    case SwapCombination::PackageWithStriped: {
      const int package = combination == SwapCombination::StripedWithPackage ? bCell : a;
      std::vector<int> around;
      CellsAround(b_.cols(), b_.rows(), b_.ColOf(package), b_.RowOf(package), around);
      // Every piece around the package becomes a stripe, across and along in turn (a cell the
      // clamped square lists twice turns twice), then the package goes off as a burst of them.
      bool horizontal = true;
      for (int c : around) {
        CellState& cell = b_.cell(c);
        if (!cell.hasPiece || SurvivesBlasts(cell.piece.kind)) continue;
        cell.piece.kind = horizontal ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
        horizontal = !horizontal;
      }
      const std::vector<Listed> listed = List(around);
      DestroyListed(listed, true);
      break;
    }
    case SwapCombination::TwoPackages: {
      std::vector<int> around, area, more;
      CellsAround(b_.cols(), b_.rows(), b_.ColOf(bCell), b_.RowOf(bCell), around);
      for (int c : around) {
        if (!b_.cell(c).hasPiece) continue;
        CellsAround(b_.cols(), b_.rows(), b_.ColOf(c), b_.RowOf(c), more);
        area.insert(area.end(), more.begin(), more.end());
      }
      for (int p : {a, bCell})
        if (b_.cell(p).hasPiece && b_.cell(p).piece.kind == ItemsTypes::PACKAGE)
          b_.cell(p).piece.kind = ItemsTypes::NONE;  // their blast is the area's; they do not go off again
      DestroyListed(List(area), true);
      break;
    }
  }
}

void Settler::ColourNew(int cell, int exceptColour) {
  PieceState& p = b_.cell(cell).piece;
  const int col = b_.ColOf(cell), row = b_.RowOf(cell);
  p.colour = RefillColour(&b_, col, row, rules_.colours, exceptColour, random_);
  if (rules_.target != Target::INGREDIENT) return;
  for (int slot = 0; slot < 2; ++slot) {
    const Ingredients wanted = rules_.ingredients[slot];
    if (wanted != Ingredients::Ingredient1 && wanted != Ingredients::Ingredient2) continue;
    if (random_.Range(0, rules_.limit) != 0 || IsExitCell(b_, col, row)) continue;
    const int colour = kIngredientColorBase + static_cast<int>(wanted);
    int onBoard = 0;
    for (int c = 0; c < b_.size(); ++c)
      onBoard += b_.cell(c).hasPiece && b_.cell(c).piece.kind == ItemsTypes::INGREDIENT &&
                 b_.cell(c).piece.colour == colour;
    if (onBoard >= wanted_[slot]) continue;
    p.kind = ItemsTypes::INGREDIENT;
    p.colour = colour;
    return;
  }
}

void Settler::Refill() {
  std::vector<int> made;
  for (int col = 0; col < b_.cols(); ++col)
    for (int row = b_.rows() - 1; row >= 0; --row) {
      if (!TakesRefill(b_, col, row, true)) continue;
      const int cell = b_.IndexOf(col, row);
      PieceState p;
      p.justCreated = true;
      b_.Place(col, row, p);
      id_[static_cast<size_t>(cell)] = NewId();
      made.push_back(cell);
    }
  // The new pieces take their colours in the order they were made; one not yet coloured shows
  // the first colour to its neighbours.
  std::vector<int> unknown;
  for (int cell : made) {
    PieceState& p = b_.cell(cell).piece;
    if (known_ && known_->Refill(cell, p)) {
      p.justCreated = true;
      continue;
    }
    ColourNew(cell, -1);
    unknown.push_back(cell);
  }
  if (unknown.empty()) return;
  // New pieces lined up among themselves are coloured again until none is.
  constexpr int kMaxRounds = 500;
  for (int round = 0; round < kMaxRounds; ++round) {
    const auto& groups = search_.Find(b_, FindSeparating::NONE, 3, true);
    if (groups.empty()) break;
    const std::vector<std::vector<int>> copy = groups;
    for (const auto& g : copy)
      for (size_t j = 0; j < g.size(); ++j)
        if (b_.cell(g[j]).hasPiece) ColourNew(g[j], b_.cell(g[j]).piece.colour + static_cast<int>(j));
  }
}

void Settler::SpreadThriving() {
  for (int col = 0; col < b_.cols(); ++col)
    for (int row = b_.rows() - 1; row >= 0; --row) {
      if (b_.At(col, row)->type != SquareTypes::THRIVING) continue;
      const int next[4][2] = {{col, row + 1}, {col, row - 1}, {col - 1, row}, {col + 1, row}};
      for (const auto& n : next) {
        CellState* c = b_.At(n[0], n[1]);
        if (!c || c->type != SquareTypes::EMPTY || !c->hasPiece || c->piece.kind != ItemsTypes::NONE) continue;
        c->type = SquareTypes::THRIVING;
        c->layers = 1;
        c->hasPiece = false;
        c->piece = PieceState{};
        return;
      }
    }
}

void Settler::ClearLines(const SwapLead& lead) {
  std::vector<std::vector<Listed>> groups;
  for (const Combine* k : builder_.Build(b_, lead, random_)) {
    int special = k->specialCell;
    ItemsTypes kind = k->nextType;
    if (special >= 0 && !lead.dragged && known_) known_->Special(k->cells, special, kind);
    if (special >= 0 && b_.cell(special).hasPiece) b_.cell(special).piece.nextKind = kind;
    std::vector<Listed>& g = groups.emplace_back();
    for (int c : k->cells)
      if (b_.cell(c).hasPiece) g.push_back(Listed{c, id_[static_cast<size_t>(c)], b_.cell(c).piece.kind});
  }
  // Group by group as the settling walks them, pausing before each special piece; a piece a
  // blast took meanwhile is passed over.
  for (const auto& g : groups)
    for (const Listed& l : g) {
      if (!Alive(l.id)) continue;
      if (l.kind != ItemsTypes::NONE) {
        Advance(now_ + kSpecialWait);
        if (!Alive(l.id)) continue;
      }
      if (Holds(l.cell, l.id)) DestroyItem(l.cell, true);
    }
  std::vector<int> queued;
  queued.swap(queued_);
  for (int c : queued)
    if (b_.cell(c).hasPiece && b_.cell(c).piece.kind == ItemsTypes::INGREDIENT) DestroyItem(c, true);
}

void Settler::QueueIngredientsAtTheBottom() {
  for (int col = 0; col < b_.cols(); ++col)
    for (int row = b_.rows() - 1; row >= 0; --row) {
      const CellState* c = b_.At(col, row);
      if (c->type == SquareTypes::NONE) continue;
      if (c->hasPiece && c->piece.kind == ItemsTypes::INGREDIENT) queued_.push_back(b_.IndexOf(col, row));
      break;
    }
}

void Settler::Settle(SwapLead lead) {
  Advance(settleAt_);
  std::vector<unsigned char> slid;
  for (; r_.passes < rules_.maxPasses; ++r_.passes) {
    Advance(now_ + kPassWait);
    Identify();
    ClearLines(lead);
    Drain();
    lead = SwapLead{};  // later lines are made by falling pieces

    FallOnce(b_);
    QueueIngredientsAtTheBottom();
    for (int c = 0; c < b_.size(); ++c) b_.cell(c).piece.justCreated = false;
    Refill();
    const bool moved = SlideOnce(b_, slid);
    const bool lines = !search_.Find(b_, FindSeparating::NONE, 3, false).empty();
    if (!lines && !moved && queued_.empty()) {
      ++r_.passes;
      break;
    }
  }
  for (int c = 0; c < b_.size(); ++c) b_.cell(c).piece.justCreated = false;
  if (!thrivingDestroyed_) SpreadThriving();
}

}  // namespace

SettleResult PlayMove(BoardState& b, int col, int row, int dc, int dr, const SettleRules& rules, RandomSource& random) {
  return PlayMove(b, col, row, dc, dr, rules, random, nullptr);
}

SettleResult PlayMove(BoardState& b, int col, int row, int dc, int dr, const SettleRules& rules, RandomSource& random,
                      SettleDraws* known) {
  SettleResult r;
  const int from = b.IndexOf(col, row), to = b.IndexOf(col + dc, row + dr);
  if (from < 0 || to < 0 || from == to || !b.cell(from).hasPiece || !b.cell(to).hasPiece) return r;
  if (!CanGoOut(b.cell(from).type) || !CanGoOut(b.cell(to).type)) return r;
  Settler s(b, rules, random, known, r);
  s.Swap(from, to);
  SwapPieces pieces;
  std::vector<int> run;
  LinesAround(b, b.ColOf(to), b.RowOf(to), FindSeparating::NONE, 3, false, run);
  pieces.draggedRun = static_cast<int>(run.size());
  LinesAround(b, b.ColOf(from), b.RowOf(from), FindSeparating::NONE, 3, false, run);
  pieces.partnerRun = static_cast<int>(run.size());
  pieces.dragged = b.cell(to).piece.kind;
  pieces.partner = b.cell(from).piece.kind;
  if (!SwapAccepted(pieces, false)) {
    s.Swap(from, to);
    return r;
  }
  r.kept = true;
  // The drag points from the target back to where the piece started, y up.
  const DragVector drag{static_cast<float>(-dc), static_cast<float>(dr)};
  const SwapOutcome out = KeptSwapOutcome(pieces, drag);
  auto mark = [&](int cell, ItemsTypes m, bool takesDrag) {
    PieceState& p = b.cell(cell).piece;
    if (takesDrag)
      p.nextKind = std::fabs(drag.x) > std::fabs(drag.y) ? ItemsTypes::HORIZONTAL_STRIPPED
                                                         : ItemsTypes::VERTICAL_STRIPPED;
    if (m != ItemsTypes::NONE) p.nextKind = m;
  };
  mark(to, out.draggedMark, out.draggedTakesDrag);
  mark(from, out.partnerMark, out.partnerTakesDrag);

  SwapLead lead;
  lead.dragged = true;
  lead.draggedCell = out.partnerLeads ? from : to;
  lead.switchedCell = out.partnerLeads ? to : from;
  lead.draggedColour = b.cell(lead.draggedCell).piece.colour;
  const bool leadTakesDrag = out.partnerLeads ? out.partnerTakesDrag : out.draggedTakesDrag;
  lead.draggedMove = leadTakesDrag ? drag : DragVector{};
  s.SetOff(out.combination, to, from);
  s.Settle(lead);
  return r;
}

}  // namespace bg
