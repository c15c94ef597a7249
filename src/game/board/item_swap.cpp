// The player's move: following a drag, choosing the neighbour it points at, and the timed
// exchange of the two pieces that is either kept (and resolved) or slides back.
#include <cmath>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "progress/boost_icon.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

// Below this the finger has not really moved: a press that wobbles does not swap.
constexpr float kDragThreshold = 0.1f;
// The moving piece rides a little above its partner so the two do not flicker through each other.
constexpr float kDraggedLift = 0.3f;
constexpr float kPartnerLift = 0.2f;

BoostType ArmedBoost(const LevelManager* lm) {
  const BoostIcon* b = lm ? lm->ActivatedBoost() : nullptr;
  return b ? b->type : BoostType::None;
}

bool IsStriped(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED; }

void Play(const char* sound) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot(sound);
}

}  // namespace

void Item::Update() {
  // A kind changed from outside (tools, tutorials) converts the piece; a piece on its way out keeps
  // what it is, and a conversion already asked for is not asked for again every frame.
  if (currentType != ItemsTypes::INGREDIENT && currentType != debugType && !destroying && nextType != debugType) {
    nextType = debugType;
    ChangeType();
  }
  if (!dragThis) return;
  // A finger lifted anywhere ends the drag, also when it was lifted off the piece.
  if (!Input::GetMouseButton(0)) {
    dragThis = false;
    return;
  }
  deltaPos = mousePos - GetMousePosition();
  if (switchDirection == Vector3{}) SwitchDirection(deltaPos);
}

Vector3 Item::GetMousePosition() const {
  Camera* cam = Camera::main();
  return cam ? cam->ScreenToWorldPoint(Input::mousePosition()) : Vector3{};
}

void Item::SwitchDirection(Vector3 delta) {
  deltaPos = delta;
  if (delta.xy().magnitude() <= kDragThreshold) return;
  const float a = std::fabs(delta.x), b = std::fabs(delta.y);
  if (a > b) {
    switchDirection.x = delta.x > 0 ? 1.0f : -1.0f;
  } else if (a < b) {
    switchDirection.y = delta.y > 0 ? 1.0f : -1.0f;
  }
  // delta is start minus finger: a finger moving right gives x = -1 and the right neighbour.
  Square* partner = nullptr;
  if (square) {
    if (switchDirection.x > 0)
      partner = square->GetNeighborLeft();
    else if (switchDirection.x < 0)
      partner = square->GetNeighborRight();
    else if (switchDirection.y > 0)
      partner = square->GetNeighborBottom();
    else if (switchDirection.y < 0)
      partner = square->GetNeighborTop();
  }
  neighborSquare = partner;
  switchItem = partner ? partner->item.get() : nullptr;
  if (partner && switchItem && partner->type != SquareTypes::WIREBLOCK)
    StartCoroutine(Switching());
  else
    ResetDrag();
}

Routine Item::Switching() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm || switchDirection == Vector3{} || !neighborSquare || !square || !switchItem) {
    ResetDrag();
    co_return;
  }
  backMove = false;
  lm->DragBlocked(true);

  // Across the waits below only handles are kept: either piece may be removed by something else,
  // and the controller lives apart from the board.
  Ref<LevelManager> level = lm;
  Ref<Item> a = this;
  Ref<Item> b = switchItem;
  Ref<Square> from = square;
  Ref<Square> to = neighborSquare;

  // Try the exchange in the model and measure the runs it would make.
  to->item = a;
  from->item = b;
  const int t = static_cast<int>(to->FindMatchesAround(FindSeparating::NONE, 3).size());
  const int s = static_cast<int>(from->FindMatchesAround(FindSeparating::NONE, 3).size());
  matchesInThisItem = matchesHereOneColor = t;
  matchesInNeithborItem = s;
  thisItemHaveMatch = s < 4 && t > 3;
  const ItemsTypes ka = a->currentType, kb = b->currentType;
  matchesHere = t + s;
  if ((ka == ItemsTypes::BOMB && kb != ItemsTypes::INGREDIENT) || (kb == ItemsTypes::BOMB && ka != ItemsTypes::INGREDIENT))
    ++matchesHere;
  if (ka != ItemsTypes::NONE && kb != ItemsTypes::NONE) ++matchesHere;
  if (ka == ItemsTypes::INGREDIENT && kb == ItemsTypes::INGREDIENT) matchesHere = 0;

  swapStartTime = Time::time();
  swapStartPos = transform().position();
  distCovered = 0;
  swapSpeed = 5;
  const Vector3 startPos = swapStartPos;
  const Vector3 targetPos = to->transform().position();
  const Vector3 aEnd = targetPos + Vector3(0, 0, -kDraggedLift);
  const Vector3 bStart = targetPos + Vector3(0, 0, -kPartnerLift);

  for (;;) {
    distCovered = (Time::time() - swapStartTime) * swapSpeed;
    const float f = std::fmin(distCovered, 1.0f);
    if (a) a->transform().SetPosition(Vector3::Lerp(startPos, aEnd, f));
    if (b) b->transform().SetPosition(Vector3::Lerp(bStart, startPos, f));
    if (distCovered >= 1) break;
    co_await WaitForFixedUpdate();
  }

  lm = level.get();
  if (!lm || !a || !b || !from || !to) {
    // Something went away meanwhile: nothing sensible to decide, give the board back.
    if (from && from->item == b) from->item = a;
    if (to && to->item == a) to->item = b;
    if (lm) lm->DragBlocked(false);
    if (a) a->ResetDrag();
    co_return;
  }

  const bool hand = ArmedBoost(lm) == BoostType::Hand;
  const bool anyIngredient = ka == ItemsTypes::INGREDIENT || kb == ItemsTypes::INGREDIENT;
  const bool accepted = (matchesHere > 0 || matchesInNeithborItem > 0 || hand) &&
                        (!anyIngredient || matchesHere + matchesInNeithborItem >= 3);

  if (accepted) {
    if (!hand) {
      if (lm->limitType == LIMIT::MOVES) --lm->Limit;
      ++lm->moveID;
    } else {
      lm->ActivatedBoost(nullptr);  // the free swap uses the boost up
    }
    b->square = from;
    a->square = to;
    lm->lastDraggedItem = a;
    lm->lastSwitchedItem = b;

    const Vector3 dir = startPos - targetPos;
    if (t == 4 || s == 4) {
      if (thisItemHaveMatch) {
        a->SetStrippedExtra(dir);
      } else {
        lm->lastDraggedItem = b;
        lm->lastSwitchedItem = a;
        b->SetStrippedExtra(dir);
        if (t == 4) a->SetStrippedExtra(dir);
      }
    }
    if (matchesHere >= 5) {
      if (thisItemHaveMatch) {
        if (t >= 5) a->nextType = ItemsTypes::BOMB;
      } else if (s >= 5) {
        lm->lastDraggedItem = b;
        lm->lastSwitchedItem = a;
        b->nextType = ItemsTypes::BOMB;
        if (t >= 5) a->nextType = ItemsTypes::BOMB;
      }
    }

    // The combinations run synchronously; pieces they remove stay valid until the frame ends.
    Item* pa = a.get();
    Item* pb = b.get();
    const bool bothBombs = ka == ItemsTypes::BOMB && kb == ItemsTypes::BOMB;
    if (!anyIngredient) {
      pa->CheckChocoBomb(pa, pb);
      if (!bothBombs) pa->CheckChocoBomb(pb, pa);
      if (IsStriped(pa->currentType) && IsStriped(pb->currentType)) {
        pb->currentType = pb->nextType = pb->debugType = ItemsTypes::NONE;
        pa->DestroyHorizontal();
        pa->DestroyVertical();
      }
    }
    pa->CheckPackageAndStripped(pa, pb);
    pa->CheckPackageAndStripped(pb, pa);
    pa->CheckPackageAndPackage(pa, pb);
    pa->CheckPackageAndPackage(pb, pa);

    // Two colour bombs clear the board column by column and start the settling themselves.
    if (!bothBombs) lm->StartCoroutine(lm->FallingDown());
  } else {
    to->item = b;
    from->item = a;
    backMove = true;
    Play("wrongMatch");
    swapStartTime = Time::time();
    distCovered = 0;
    for (;;) {
      distCovered = (Time::time() - swapStartTime) * swapSpeed;
      const float f = std::fmin(distCovered, 1.0f);
      if (a) a->transform().SetPosition(Vector3::Lerp(aEnd, startPos, f));
      if (b) b->transform().SetPosition(Vector3::Lerp(startPos, bStart, f));
      if (distCovered >= 1) break;
      co_await WaitForFixedUpdate();
    }
    if (LevelManager* m = level.get()) m->DragBlocked(false);
  }
  if (a) a->ResetDrag();
}

}  // namespace bg
