// PROVISIONAL: replaced by the combine builder.
#include "game/board/combine.h"

namespace bg {
void Combine::AddingItem(Item* p) { addingItem = p; }
bool Combine::CompareColumns(const Item*) const { return false; }
bool Combine::CompareRows(const Item*) const { return false; }
std::vector<std::vector<Item*>> CombineManager::GetCombine() { return {}; }
void CombineManager::CheckCombines() {}
Combine* CombineManager::MergeCombines(Combine* a, Combine*) { return a; }
ItemsTypes CombineManager::SetNextItemType(const Combine*) const { return ItemsTypes::NONE; }
Combine* CombineManager::FindCombine(Item*) { return NewCombine(); }
Combine* CombineManager::FindCombineInDic(Item*) { return NewCombine(); }
void CombineManager::AddItemToCombine(Combine*, Item*) {}
bool CombineManager::CheckColor(const Item*, const Item*) const { return false; }
bool CombineManager::IsSquareNotNull(const Square*) const { return false; }
void CombineManager::CheckMatches(Item*, int, Combine*&) {}
Combine* CombineManager::NewCombine() {
  storage_.push_back(std::make_unique<Combine>());
  return storage_.back().get();
}
}  // namespace bg
