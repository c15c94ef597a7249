// PROVISIONAL: a new piece takes a uniform colour and stands in its cell; replaced by the
// falling and refill colour implementation.
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/random.h"

namespace bg {
void Item::StartFalling() {
  if (square) transform().SetPosition(RestPosition(square.get()));
  falling = false;
  justCreatedItem = false;
}
Routine Item::FallingCor(Ref<Square>, bool) { co_return; }
bool Item::GetNearEmptySquares() { return false; }
bool Item::GetNearEmptySquaresLeft() { return false; }
void Item::CheckNeedToFall(Square*) {}
void Item::GenColor(int, bool) {
  LevelManager* lm = LevelManager::THIS;
  SetColor(Random::Range(0, lm ? lm->colorLimit : 1));
  StartFalling();
}
Routine Item::GenRandomSprite() { co_return; }
Vector3 Item::GetDeltaPositionFromSquare(Square* sq, Vector3) const { return RestPosition(sq); }
void Item::StartIdleAnim() {}
Routine Item::AnimIdleStart() { co_return; }
void Item::StartBlinkAnimation() {}
Routine Item::BlinkAnimation(SpritePtr, SpritePtr, SpritePtr) { co_return; }
}  // namespace bg
