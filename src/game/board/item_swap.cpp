// The player's move: following a drag, choosing the neighbour it points at, and the timed
// exchange of the two pieces that is either kept (and resolved) or slides back.
#include <cmath>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/core/swap_rules.h"
#include "progress/boost_icon.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

// Below this the finger has not really moved: a press that wobbles does not swap.
constexpr float kDragThreshold = 0.1f;
// The moving piece rides a little above its partner so the two do not flicker through each other.
constexpr float kDraggedLift = 0.3f;
constexpr float kPartnerLift = 0.2f;

BoostType ArmedBoost(const BoardContext* ctx) {
  const BoostIcon* b = ctx ? ctx->ActivatedBoost() : nullptr;
  return b ? b->type : BoostType::None;
}

void Play(const char* sound) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot(sound);
}

// A striped mark goes through SetStrippedExtra so the piece also keeps the drag's direction.
void Mark(Item& piece, ItemsTypes mark, bool takesDrag, Vector3 drag) {
  if (takesDrag) piece.SetStrippedExtra(drag);
  if (mark != ItemsTypes::NONE) piece.nextType = mark;
}

// The combinations run synchronously; pieces they remove stay valid until the frame ends.
void SetOff(SwapCombination combination, Item& a, Item& b) {
  switch (combination) {
    case SwapCombination::None: break;
    case SwapCombination::ColourBombOnPartner:
    case SwapCombination::TwoColourBombs: a.CheckChocoBomb(&a, &b); break;
    case SwapCombination::ColourBombOnDragged: a.CheckChocoBomb(&b, &a); break;
    case SwapCombination::CrossOfStripes:
      // The partner gives its stripe up to the cross, so it does not blast a second time.
      b.currentType = b.nextType = b.debugType = ItemsTypes::NONE;
      a.DestroyHorizontal();
      a.DestroyVertical();
      break;
    case SwapCombination::StripedWithPackage: a.CheckPackageAndStripped(&a, &b); break;
    case SwapCombination::PackageWithStriped: a.CheckPackageAndStripped(&b, &a); break;
    case SwapCombination::TwoPackages: a.CheckPackageAndPackage(&a, &b); break;
  }
}

// The one place a kept swap hands the board over to the settling.
void StartSettling(BoardContext& ctx) { ctx.FindMatches(); }

}  // namespace

ItemKind& ItemKind::operator=(ItemsTypes kind) {
  value_ = kind;
  owner_->SetWantsUpdate(true);
  return *this;
}

void Item::Update() {
  // A kind changed from outside (tools, tutorials) converts the piece; a piece on its way out keeps
  // what it is, and a conversion already asked for is not asked for again every frame.
  if (currentType != ItemsTypes::INGREDIENT && currentType != debugType && !destroying && nextType != debugType) {
    nextType = debugType;
    ChangeType();
  }
  if (!dragThis) {
    // Nothing to do until a drag starts or a kind is given (each wakes the piece): a piece is
    // idle here once no conversion is called for.
    if (!(currentType != ItemsTypes::INGREDIENT && currentType != debugType && !destroying && nextType != debugType))
      SetWantsUpdate(false);
    return;
  }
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
  neighborSquare_ = partner;
  switchItem_ = partner ? partner->item.get() : nullptr;
  if (partner && switchItem_ && partner->type != SquareTypes::WIREBLOCK)
    StartCoroutine(Switching());
  else
    ResetDrag();
}

Routine Item::Switching() {
  BoardContext* ctx = context.get();
  if (!ctx || switchDirection == Vector3{} || !neighborSquare_ || !square || !switchItem_) {
    ResetDrag();
    co_return;
  }
  backMove = false;
  ctx->DragBlocked(true);

  // Across the waits below only handles are kept: either piece may be removed by something else,
  // and the controller lives apart from the board.
  Ref<BoardContext> level = ctx;
  Ref<Item> a = this;
  Ref<Item> b = switchItem_;
  Ref<Square> from = square;
  Ref<Square> to = neighborSquare_;

  // Try the exchange in the model and measure the runs it would make.
  to->item = a;
  from->item = b;
  SwapPieces pieces;
  pieces.dragged = a->currentType;
  pieces.partner = b->currentType;
  pieces.draggedRun = static_cast<int>(to->FindMatchesAround(FindSeparating::NONE, 3).size());
  pieces.partnerRun = static_cast<int>(from->FindMatchesAround(FindSeparating::NONE, 3).size());
  matchesInThisItem = matchesHereOneColor = pieces.draggedRun;
  matchesInNeithborItem = pieces.partnerRun;
  thisItemHaveMatch = DraggedLineLeads(pieces);
  matchesHere = SwapScore(pieces);

  swapStartPos = transform().position();
  swapSpeed = 5;
  const Vector3 startPos = swapStartPos;
  const Vector3 targetPos = to->transform().position();
  const Vector3 aEnd = targetPos + Vector3(0, 0, -kDraggedLift);
  const Vector3 bStart = targetPos + Vector3(0, 0, -kPartnerLift);
  co_await Slide(a, b, startPos, aEnd, bStart, startPos);

  ctx = level.get();
  if (!ctx || !a || !b || !from || !to) {
    // Something went away meanwhile: nothing sensible to decide, give the board back.
    if (from && from->item == b) from->item = a;
    if (to && to->item == a) to->item = b;
    if (ctx) ctx->DragBlocked(false);
    if (a) a->ResetDrag();
    co_return;
  }

  const bool hand = ArmedBoost(ctx) == BoostType::Hand;
  if (SwapAccepted(pieces, hand)) {
    if (!hand) {
      if (ctx->level().limitType == LIMIT::MOVES) --ctx->level().Limit;
      ++ctx->resolution().moveID;
    } else {
      ctx->ActivatedBoost(nullptr);  // the free swap uses the boost up
    }
    b->square = from;
    a->square = to;

    const Vector3 drag = startPos - targetPos;
    const SwapOutcome out = KeptSwapOutcome(pieces, {drag.x, drag.y});
    ctx->resolution().lastDraggedItem = out.partnerLeads ? b : a;
    ctx->resolution().lastSwitchedItem = out.partnerLeads ? a : b;
    Mark(*a, out.draggedMark, out.draggedTakesDrag, drag);
    Mark(*b, out.partnerMark, out.partnerTakesDrag, drag);
    SetOff(out.combination, *a, *b);
    if (out.startsSettling) StartSettling(*ctx);
  } else {
    to->item = b;
    from->item = a;
    backMove = true;
    Play("wrongMatch");
    co_await Slide(a, b, aEnd, startPos, startPos, bStart);
    if (BoardContext* m = level.get()) m->DragBlocked(false);
  }
  if (a) a->ResetDrag();
}

Routine Item::Slide(Ref<Item> a, Ref<Item> b, Vector3 fromA, Vector3 toA, Vector3 fromB, Vector3 toB) {
  swapStartTime = Time::time();
  distCovered = 0;
  for (;;) {
    distCovered = (Time::time() - swapStartTime) * swapSpeed;
    const float f = std::fmin(distCovered, 1.0f);
    if (a) a->transform().SetPosition(Vector3::Lerp(fromA, toA, f));
    if (b) b->transform().SetPosition(Vector3::Lerp(fromB, toB, f));
    if (distCovered >= 1) break;
    co_await WaitForFixedUpdate();
  }
}

}  // namespace bg
