/*
 * Runs one cell of the board: finding its neighbours, creating its piece and breaking its layers.
 * Everything outside the cell, from the grid to scores and goals, is reached through context, so
 * that must be set before the other methods are used. The type names the topmost layer and block
 * holds the layers with the top one last; DestroyBlock changes both together, one layer per hit.
 */
#include "game/board/square.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/core/settle.h"
#include "platform/random.h"
#include "progress/sound_base.h"

namespace bg {

bool Square::CanGoInto() const { return bg::CanGoInto(type); }

Square* Square::GetNeighborLeft(bool safe) const { return context.get()->GetSquare(col - 1, row, safe); }
Square* Square::GetNeighborRight(bool safe) const { return context.get()->GetSquare(col + 1, row, safe); }
// Rows count downwards: for a cell in row 3 the top neighbour is in row 2 and the bottom one in
// row 4.
Square* Square::GetNeighborTop(bool safe) const { return context.get()->GetSquare(col, row - 1, safe); }
Square* Square::GetNeighborBottom(bool safe) const { return context.get()->GetSquare(col, row + 1, safe); }

// Neighbours that come back null are left out, so callers can use each entry unchecked.
std::vector<Square*> Square::GetAllNeghbors() const {
  std::vector<Square*> out;
  for (Square* s : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
    if (s) out.push_back(s);
  return out;
}

// The LiveBoard is a temporary view holding only a reference to the board, so each call reads the
// cells as they are now.
bool Square::IsHaveSolidAbove() const { return SolidAbove(LiveBoard(context->board()), col, row); }

void Square::Start() {
  // The arrow under the bottom row shows where ingredients leave the board.
  BoardContext* ctx = context.get();
  if (!ctx || row != ctx->level().maxRows - 1 || ctx->level().target != Target::INGREDIENT) return;
  const bool hasIngredient =
      std::any_of(ctx->level().ingrTarget.begin(), ctx->level().ingrTarget.end(),
                  [](Ingredients i) { return i == Ingredients::Ingredient1 || i == Ingredients::Ingredient2; });
  if (!hasIngredient || IsNone()) return;
  if (GameObject* arrow = Instantiate("Prefabs/arrow_ingredients")) {
    arrow->SetParent(gameObject());
    arrow->transform().localPosition = {0, -0.8f, 0};
  }
}

Item* Square::GenItem(bool falling) {
  if (IsNone()) return nullptr;
  BoardContext* ctx = context.get();
  GameObject* g = Instantiate(ctx->templates().itemPrefab);
  if (!g) return nullptr;
  Item* it = g->GetComponent<Item>();
  if (!it) {
    Debug::LogError("the piece template has no Item");
    Destroy(g);
    return nullptr;
  }
  g->transform().localScale = {0.6f, 0.6f, 1};
  if (it->sprRenderer) it->sprRenderer->clip = ctx->pieceClip();
  it->context = context;
  it->square = this;
  g->SetParent(gameObject()->parent());
  // The small negative z offset sets the piece apart from its cell's own depth. A falling piece
  // also starts 3 units higher, so one for a cell at y = 1 appears at y = 4.
  Vector3 p = transform().position() + Vector3(0, 0, -0.2f);
  if (falling) {
    p.y += 3;
    it->justCreatedItem = true;
  }
  g->transform().SetPosition(p);
  item = it;
  return it;
}

void Square::DestroyBlock() {
  if (type == SquareTypes::UNDESTROYABLE) return;
  BoardContext* ctx = context.get();
  // A hit next to solid or thriving blocks breaks them too, but they do not pass it on.
  if (type != SquareTypes::SOLIDBLOCK && type != SquareTypes::THRIVING) {
    for (Square* n : GetAllNeghbors())
      if (n->type == SquareTypes::SOLIDBLOCK || n->type == SquareTypes::THRIVING) n->DestroyBlock();
  }
  // Drop layers that were destroyed from elsewhere.
  block.erase(std::remove_if(block.begin(), block.end(), [](const Ref<GameObject>& b) { return !b; }), block.end());
  // This comes after the neighbours were hit, so a cell without layers still breaks solid and
  // thriving blocks beside it.
  if (block.empty()) return;
  GameObject* top = block.back().get();
  const Vector3 here = transform().position();
  // Points and effects go by the type of the layer being removed, so type may change only after
  // this switch and the tumble below.
  switch (type) {
    case SquareTypes::BLOCK:
      if (GameObject* jelly = gameObject()->Find("Block(Clone)")) ctx->CheckCollectedTarget(jelly);
      ctx->PopupScore(ctx->goals().scoreForBlock, here, 0);
      ctx->level().TargetBlocks(ctx->level().TargetBlocks() - 1);
      if (auto* sr = top->GetComponent<SpriteRenderer>()) sr->SetEnabled(false);
      break;
    case SquareTypes::WIREBLOCK: ctx->PopupScore(ctx->goals().scoreForWireBlock, here, 0); break;
    case SquareTypes::SOLIDBLOCK: ctx->PopupScore(ctx->goals().scoreForSolidBlock, here, 0); break;
    case SquareTypes::THRIVING:
      ctx->PopupScore(ctx->goals().scoreForThrivingBlock, here, 0);
      ctx->resolution().thrivingBlockDestroyed = true;
      break;
    default: break;
  }
  if (type != SquareTypes::BLOCK) {
    if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("block_destroy");
    if (auto* a = top->GetComponent<Animator>()) a->SetTrigger("BrickRotate");
    if (auto* sr = top->GetComponent<SpriteRenderer>()) sr->sortingOrder = 4;
    // The layer tumbles off the board under gravity.
    auto* body = top->GetComponent<Rigidbody2D>();
    if (!body) body = top->AddComponent<Rigidbody2D>();
    const Vector2 dir = Random::insideUnitCircle();
    body->AddRelativeForce(
        {dir.x * static_cast<float>(Random::Range(30, 200)), static_cast<float>(Random::Range(100, 150))});
    body->angularVelocity = Random::Range(-180.0f, 180.0f);
  }
  Destroy(top, 1.5);
  // Counted before the pop. With two layers, the first hit leaves one and type BLOCK, whatever the
  // top was; the second hit empties the list and type becomes EMPTY.
  const bool several = block.size() > 1;
  if (several) type = SquareTypes::BLOCK;
  block.pop_back();
  if (block.empty()) type = SquareTypes::EMPTY;
}

}  // namespace bg
