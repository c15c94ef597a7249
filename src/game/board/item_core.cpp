// A piece's basic state: colour and picture, start-up in its cell, and the animation callbacks.
#include "engine/animation.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "platform/random.h"

namespace bg {

Vector3 Item::RestPosition(const Square* sq) { return sq->transform().position() + Vector3(0, 0, -0.2f); }

// Stopping the blink keeps a running BlinkAnimation from drawing the old colour's frames over the
// new picture. A colour without an entry in `items` is stored but leaves the picture as it was.
void Item::SetColor(int col) {
  stopBlink = true;
  COLOR = col;
  if (col >= 0 && static_cast<size_t>(col) < items.size() && sprRenderer) sprRenderer->sprite = items[col];
}

void Item::ShowSprite(ItemsTypes kind) {
  if (!sprRenderer) return;
  const size_t c = COLOR >= 0 ? static_cast<size_t>(COLOR) : 0;
  switch (kind) {
    case ItemsTypes::NONE:
      if (c < items.size()) sprRenderer->sprite = items[c];
      break;
    case ItemsTypes::VERTICAL_STRIPPED:
      if (c < stripedItems.size()) sprRenderer->sprite = stripedItems[c].vertical;
      break;
    case ItemsTypes::HORIZONTAL_STRIPPED:
      if (c < stripedItems.size()) sprRenderer->sprite = stripedItems[c].horizontal;
      break;
    case ItemsTypes::PACKAGE:
      if (c < packageItems.size()) sprRenderer->sprite = packageItems[c];
      break;
    case ItemsTypes::BOMB:
      if (!bombItems.empty()) sprRenderer->sprite = bombItems[0];
      break;
    case ItemsTypes::INGREDIENT: {
      // GenColor stores kIngredientColorBase plus the ingredient's number, so base + 1 shows
      // ingredientItems[0].
      const int slot = COLOR - kIngredientColorBase - 1;
      if (slot >= 0 && static_cast<size_t>(slot) < ingredientItems.size()) sprRenderer->sprite = ingredientItems[slot];
      break;
    }
  }
}

// ChangeTypeCor waits for this flag before it gives a piece its new kind.
void Item::SetAppeared() {
  appeared_ = true;
  StartIdleAnim();
  if (currentType == ItemsTypes::PACKAGE && anim) anim->SetBool("package_idle", true);
}

// Ends the wait in DestroyCor, which otherwise lasts until its timeout.
void Item::SetAnimationDestroyingFinished() {
  animationFinished_ = true;
  if (context.get()) context.get()->resolution().itemsHided = true;
}

void Item::ResetDrag() {
  dragThis = false;
  switchDirection = {};
  neighborSquare_.reset();
  switchItem_.reset();
}

void Item::Start() {
  BoardContext* ctx = context.get();
  falling = true;
  GenColor(-1, false);
  if (nextType != ItemsTypes::NONE) {
    // Made as a special piece by a combination: it takes its kind at once and stands in its cell.
    currentType = debugType = nextType;
    // Left set, this would make DestroyCor try to put another special piece in the cell.
    nextType = ItemsTypes::NONE;
    if (square) transform().SetPosition(square->transform().position());
    // For kinds other than INGREDIENT, GenColor returned before starting a fall, so nothing else
    // would clear the flag set above.
    falling = false;
  } else if (ctx && ctx->level().limitType == LIMIT::TIME && Random::Range(0, 28) == 1) {
    if (GameObject* badge = Instantiate("Prefabs/5sec")) {
      // DestroyCor finds the badge by this name to release it and add the bonus time.
      badge->name = "5sec";
      badge->SetParent(gameObject());
      badge->transform().localPosition = {0, 0, 0};
      badge->transform().localScale = {2, 2, 1};
    }
  }
  // The breathing starts from this scale: at 1, AnimIdleStart swings x between about 0.95 and 1.
  xScale_ = transform().localScale.x;
  yScale_ = transform().localScale.y;
  // Must follow GenColor, whose color() call sets stopBlink.
  stopBlink = false;
}

void ItemAnimEvents::SetAnimationDestroyingFinished() {
  if (item) item->SetAnimationDestroyingFinished();
}

}  // namespace bg
