// Groups every line on the board into combines, joins crossing lines into L and T shapes, and
// decides which special piece each group leaves behind and in which of its cells.
#include "game/board/combine.h"

#include <algorithm>
#include <cmath>

#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/random.h"

namespace bg {

namespace {

int ColumnOf(const Item* p) { return p && p->square ? p->square->col : -1; }
int RowOf(const Item* p) { return p && p->square ? p->square->row : -1; }

template <typename L, typename X>
bool Holds(const std::vector<L>& list, X x) {
  return std::find(list.begin(), list.end(), x) != list.end();
}

bool BreaksRuns(const Item* it) {
  return it->currentType == ItemsTypes::BOMB || it->currentType == ItemsTypes::INGREDIENT;
}

}  // namespace

// ---------------------------------------------------------------- Combine

void Combine::AddingItem(Item* p) {
  addingItem = p;
  const int c = ColumnOf(p);
  const int r = RowOf(p);
  // A piece right of the previous one extends the horizontal line, a piece below it the vertical
  // one; a piece that lands on another row (column) starts that line's count afresh.
  if (CompareColumns(p)) {
    if (latestItemPositionH.y != r && latestItemPositionH.y > -1) hCount = 0;
    ++hCount;
    latestItemPositionH = Vector2(static_cast<float>(c), static_cast<float>(r));
  } else if (CompareRows(p)) {
    if (latestItemPositionV.x != c && latestItemPositionV.x > -1) vCount = 0;
    ++vCount;
    latestItemPositionV = Vector2(static_cast<float>(c), static_cast<float>(r));
  }
  // A single piece is a line of one in both directions.
  if (hCount > 0 && vCount == 0) vCount = 1;
  items.push_back(p);
}

bool Combine::CompareColumns(const Item* p) const { return items.empty() || ColumnOf(PreviousItem()) < ColumnOf(p); }

bool Combine::CompareRows(const Item* p) const { return items.empty() || RowOf(PreviousItem()) < RowOf(p); }

// ---------------------------------------------------------------- CombineManager

Combine* CombineManager::NewCombine() {
  // Builds run every pass of every move; the combines and their piece lists are kept between
  // builds and reset here instead of being allocated anew.
  if (storageUsed_ == storage_.size()) storage_.push_back(std::make_unique<Combine>());
  Combine* c = storage_[storageUsed_++].get();
  c->addingItem = nullptr;
  c->items.clear();
  c->vCount = 0;
  c->hCount = 0;
  c->latestItemPositionH = Vector2(-1, -1);
  c->latestItemPositionV = Vector2(-1, -1);
  c->nextType = ItemsTypes::NONE;
  return c;
}

std::vector<std::vector<Item*>> CombineManager::GetCombine() {
  LevelManager* lm = LevelManager::THIS;
  storageUsed_ = 0;
  combines.clear();
  tempCombines.clear();
  dic.clear();
  if (!lm) return {};
  maxCols = lm->maxCols;
  maxRows = lm->maxRows;
  dic.reserve(static_cast<size_t>(std::max(0, maxCols * maxRows)));

  vChecking = false;
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col) {
      Square* sq = lm->GetSquare(col, row, false);
      if (!IsSquareNotNull(sq)) continue;
      Item* piece = sq->item.get();
      AddItemToCombine(FindCombine(piece), piece);
    }
  vChecking = true;
  for (int col = 0; col < maxCols; ++col)
    for (int row = 0; row < maxRows; ++row) {
      Square* sq = lm->GetSquare(col, row, false);
      if (!IsSquareNotNull(sq)) continue;
      Item* piece = sq->item.get();
      AddItemToCombine(FindCombine(piece), piece);
    }

  CheckCombines();

  // The special piece appears where the player's swap made the group; groups formed by falling
  // pieces (no dragged piece any more) get it on a random piece of theirs.
  Item* dragged = lm->lastDraggedItem.get();
  Item* switched = lm->lastSwitchedItem.get();
  for (Combine* k : combines) {
    if (k->nextType == ItemsTypes::NONE || k->items.empty()) continue;
    Item* chosen = k->items[static_cast<size_t>(Random::Range(0, static_cast<int>(k->items.size())))];
    if (dragged) {
      Item* p = dragged->color() != chosen->color() ? switched : dragged;
      if (p && Holds(k->items, p)) chosen = p;
    }
    chosen->NextType(k->nextType);
  }

  std::vector<std::vector<Item*>> out;
  out.reserve(combines.size());
  for (const Combine* k : combines) out.push_back(k->items);
  return out;
}

void CombineManager::CheckCombines() {
  used_.clear();
  if (tempCombines.size() >= 2) {
    for (Combine* k : tempCombines) {
      // A piece of this line whose group (from the other direction's pass, or an earlier merge)
      // is itself a line of three or more: the two lines cross, and become one group.
      for (size_t i = 0; i < k->items.size(); ++i) {
        Combine* n = FindCombineInDic(k->items[i]);
        if (n == k || Holds(used_, n) || Holds(used_, k)) continue;
        if (n->hCount <= 2 && n->vCount <= 2) continue;
        used_.push_back(n);
        used_.push_back(k);
        Combine* merged = MergeCombines(k, n);
        combines.push_back(merged);
        for (Item* p : k->items) dic[p] = merged;
        for (Item* p : n->items) dic[p] = merged;
        break;
      }
    }
  }
  for (Combine* k : tempCombines) {
    if (Holds(combines, k) || !IsCombineMatchThree(k) || Holds(used_, k)) continue;
    combines.push_back(k);
    k->nextType = SetNextItemType(k);
  }
}

Combine* CombineManager::MergeCombines(Combine* a, Combine* b) {
  Combine* m = NewCombine();
  // The crossing piece is counted in both lines and listed in both halves.
  m->hCount = a->hCount + b->hCount - 1;
  m->vCount = a->vCount + b->vCount - 1;
  m->items.reserve(a->items.size() + b->items.size());
  m->items.insert(m->items.end(), a->items.begin(), a->items.end());
  m->items.insert(m->items.end(), b->items.begin(), b->items.end());
  m->addingItem = m->items.empty() ? nullptr : m->items.back();
  m->nextType = SetNextItemType(m);
  return m;
}

ItemsTypes CombineManager::SetNextItemType(const Combine* k) const {
  if (k->hCount > 4 || k->vCount > 4) return ItemsTypes::BOMB;
  if (k->hCount >= 3 && k->vCount >= 3) return ItemsTypes::PACKAGE;
  if (k->hCount >= 4 || (k->hCount < 3 && k->vCount >= 4)) {
    // The stripes follow the player's drag; a line formed by falling pieces picks at random.
    LevelManager* lm = LevelManager::THIS;
    if (const Item* dragged = lm ? lm->lastDraggedItem.get() : nullptr)
      return std::fabs(dragged->moveDirection.x) > std::fabs(dragged->moveDirection.y) ? ItemsTypes::HORIZONTAL_STRIPPED
                                                                                       : ItemsTypes::VERTICAL_STRIPPED;
    return Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED;
  }
  return ItemsTypes::NONE;
}

Combine* CombineManager::FindCombine(Item* piece) {
  Item* before = vChecking ? piece->GetTopItem() : piece->GetLeftItem();
  if (CheckColor(piece, before)) return FindCombineInDic(before);
  return NewCombine();
}

Combine* CombineManager::FindCombineInDic(Item* piece) {
  auto found = dic.find(piece);
  return found != dic.end() ? found->second : NewCombine();
}

void CombineManager::AddItemToCombine(Combine* combine, Item* piece) {
  combine->AddingItem(piece);
  dic[piece] = combine;
  if (IsCombineMatchThree(combine) && !Holds(tempCombines, combine)) tempCombines.push_back(combine);
}

bool CombineManager::CheckColor(const Item* piece, const Item* neighbour) const {
  // A colour bomb or an ingredient never stands in a line, whichever side of the pair it is on.
  return piece && neighbour && neighbour->color() == piece->color() && !BreaksRuns(neighbour) && !BreaksRuns(piece);
}

bool CombineManager::IsSquareNotNull(const Square* sq) const { return sq && sq->item; }

void CombineManager::CheckMatches(Item* piece, int /*color*/, Combine*& combine) {
  combine = FindCombine(piece);
  AddItemToCombine(combine, piece);
}

}  // namespace bg
