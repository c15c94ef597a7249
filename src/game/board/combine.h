#pragma once
// Groups matched runs into combines and decides which special piece each combine yields.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "game/types.h"

namespace bg {

class Item;

class Combine {
 public:
  Item* addingItem = nullptr;
  std::vector<Item*> items;
  int vCount = 0;
  int hCount = 0;
  Vector2 latestItemPositionH{-1, -1};
  Vector2 latestItemPositionV{-1, -1};
  ItemsTypes nextType = ItemsTypes::NONE;

  Item* AddingItem() const { return addingItem; }
  void AddingItem(Item* p);  // counts the piece into the runs
  bool CompareColumns(const Item* p) const;
  bool CompareRows(const Item* p) const;
  Item* PreviousItem() const { return items.empty() ? nullptr : items.back(); }
};

class CombineManager {
 public:
  std::vector<Combine*> combines;
  std::vector<Combine*> tempCombines;
  std::unordered_map<const Item*, Combine*> dic;
  int maxCols = 0;
  int maxRows = 0;
  bool vChecking = false;

  std::vector<std::vector<Item*>> GetCombine();
  void CheckCombines();
  Combine* MergeCombines(Combine* a, Combine* b);
  ItemsTypes SetNextItemType(const Combine* k) const;
  Combine* FindCombine(Item* piece);
  Combine* FindCombineInDic(Item* piece);
  void AddItemToCombine(Combine* combine, Item* piece);
  bool CheckColor(const Item* piece, const Item* neighbour) const;
  bool IsSquareNotNull(const class Square* sq) const;
  void CheckMatches(Item* piece, int color, Combine*& combine);
  bool IsCombineMatchThree(const Combine* k) const { return k->hCount >= 3 || k->vCount >= 3; }

 private:
  Combine* NewCombine();
  std::vector<std::unique_ptr<Combine>> storage_;  // the combines of the current build
  size_t storageUsed_ = 0;            // combines of storage_ handed out by this build; the rest wait for reuse
  std::vector<const Combine*> used_;  // CheckCombines' merged combines, kept for its storage
};

}  // namespace bg
