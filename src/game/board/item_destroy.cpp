// PROVISIONAL: replaced by the special pieces and destruction implementation.
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"

namespace bg {
void Item::SetStrippedExtra(Vector3) {}
void Item::ChangeType() {}
Routine Item::ChangeTypeCor() { co_return; }
void Item::DestroyItem(bool, const std::string&, bool) {
  if (destroying) return;
  destroying = true;
  if (square && square->item == this) square->item.reset();
  Destroy(gameObject());
}
Routine Item::DestroyCor(bool, bool) { co_return; }
void Item::DestroyHorizontal() {}
void Item::DestroyVertical() {}
void Item::DestroyPackage() {}
void Item::DestroyColor(int) {}
void Item::CheckChocoBomb(Item*, Item*) {}
void Item::CheckPackageAndStripped(Item*, Item*) {}
void Item::CheckPackageAndPackage(Item*, Item*) {}
void Item::PlayDestroyAnimation(const std::string&) {}
void Item::SmoothDestroy() {
  if (square && square->item == this) square->item.reset();
  Destroy(gameObject());
}
Routine Item::SmoothDestroyCor() { co_return; }
}  // namespace bg
