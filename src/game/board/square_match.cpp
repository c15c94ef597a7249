// PROVISIONAL: replaced by the match detection implementation.
#include "game/board/item.h"
#include "game/board/square.h"

namespace bg {
RunTable& Square::FindMoreMatches(int, RunTable& t, FindSeparating, RunTable*) { return t; }
std::vector<Item*> Square::FindMatchesAround(FindSeparating, int, RunTable*) { return {}; }
Item* Item::GetLeftItem() const { return nullptr; }
Item* Item::GetTopItem() const { return nullptr; }
}  // namespace bg
