#include "game/core/combines.h"

namespace bg {
namespace {

template <typename L, typename X>
bool Holds(const std::vector<L>& list, X x) {
  return std::find(list.begin(), list.end(), x) != list.end();
}

}  // namespace

Combine* CombineBuilder::NewCombine() {
  if (storageUsed_ == storage_.size()) storage_.push_back(std::make_unique<Combine>());
  Combine* c = storage_[storageUsed_++].get();
  c->cells.clear();
  c->addingCell = -1;
  c->hCount = 0;
  c->vCount = 0;
  c->latestRowH = -1;
  c->latestColV = -1;
  c->nextType = ItemsTypes::NONE;
  c->specialCell = -1;
  return c;
}

Combine* CombineBuilder::InDic(int cell) {
  Combine* k = dic_[static_cast<size_t>(cell)];
  return k ? k : NewCombine();
}

void CombineBuilder::AddCell(Combine* k, Cell at) {
  const int cell = at.row * cols_ + at.col;
  k->addingCell = cell;
  // A piece right of the previous one extends the horizontal line, a piece below it the vertical
  // one; a piece that lands on another row (column) starts that line's count afresh.
  const int prev = k->cells.empty() ? -1 : k->cells.back();
  if (prev < 0 || prev % cols_ < at.col) {
    if (k->latestRowH != at.row && k->latestRowH > -1) k->hCount = 0;
    ++k->hCount;
    k->latestRowH = at.row;
  } else if (prev / cols_ < at.row) {
    if (k->latestColV != at.col && k->latestColV > -1) k->vCount = 0;
    ++k->vCount;
    k->latestColV = at.col;
  }
  // A single piece is a line of one in both directions.
  if (k->hCount > 0 && k->vCount == 0) k->vCount = 1;
  k->cells.push_back(cell);
  dic_[static_cast<size_t>(cell)] = k;
  if (IsMatchThree(k) && !Holds(tempCombines_, k)) tempCombines_.push_back(k);
}

void CombineBuilder::CheckCombines(const SwapLead& lead, RandomSource& random) {
  used_.clear();
  if (tempCombines_.size() >= 2) {
    for (Combine* k : tempCombines_) {
      // A cell of this line whose group (from the other direction's pass, or an earlier merge)
      // is itself a line of three or more: the two lines cross, and become one group.
      for (size_t i = 0; i < k->cells.size(); ++i) {
        Combine* n = InDic(k->cells[i]);
        if (n == k || Holds(used_, n) || Holds(used_, k)) continue;
        if (n->hCount <= 2 && n->vCount <= 2) continue;
        used_.push_back(n);
        used_.push_back(k);
        Combine* merged = Merge(k, n, lead, random);
        combines_.push_back(merged);
        for (int c : k->cells) dic_[static_cast<size_t>(c)] = merged;
        for (int c : n->cells) dic_[static_cast<size_t>(c)] = merged;
        break;
      }
    }
  }
  for (Combine* k : tempCombines_) {
    if (Holds(combines_, k) || !IsMatchThree(k) || Holds(used_, k)) continue;
    combines_.push_back(k);
    k->nextType = NextTypeOf(k, lead, random);
  }
}

Combine* CombineBuilder::Merge(Combine* a, Combine* b, const SwapLead& lead, RandomSource& random) {
  Combine* m = NewCombine();
  // The crossing cell is counted in both lines and listed in both halves.
  m->hCount = a->hCount + b->hCount - 1;
  m->vCount = a->vCount + b->vCount - 1;
  m->cells.reserve(a->cells.size() + b->cells.size());
  m->cells.insert(m->cells.end(), a->cells.begin(), a->cells.end());
  m->cells.insert(m->cells.end(), b->cells.begin(), b->cells.end());
  m->addingCell = m->cells.empty() ? -1 : m->cells.back();
  m->nextType = NextTypeOf(m, lead, random);
  return m;
}

ItemsTypes CombineBuilder::NextTypeOf(const Combine* k, const SwapLead& lead, RandomSource& random) const {
  if (k->hCount > 4 || k->vCount > 4) return ItemsTypes::BOMB;
  if (k->hCount >= 3 && k->vCount >= 3) return ItemsTypes::PACKAGE;
  if (k->hCount >= 4 || (k->hCount < 3 && k->vCount >= 4)) {
    // The stripes follow the player's drag; a line formed by falling pieces picks at random.
    if (lead.dragged)
      return std::fabs(lead.draggedMove.x) > std::fabs(lead.draggedMove.y) ? ItemsTypes::HORIZONTAL_STRIPPED
                                                                           : ItemsTypes::VERTICAL_STRIPPED;
    return random.Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED;
  }
  return ItemsTypes::NONE;
}

}  // namespace bg
