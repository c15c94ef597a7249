// A piece's side of the settling: its fall to its cell, the diagonal slide, the colour (or
// ingredient) a new piece takes, and the idle breathing and blinking of resting pieces.
#include <algorithm>
#include <string>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/live_board.h"
#include "game/board/square.h"
#include "game/core/settle.h"
#include "platform/random.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

constexpr float kFallStartSpeed = 10;      // world units per second
constexpr float kFallAcceleration = 0.2f;  // added to the speed every physics step
constexpr float kShortFall = 0.5f;         // a move this short snaps into place without a landing
constexpr int kOrdinaryColors = 6;

// The colours in play. A level file without a usable COLOR LIMIT line would leave nothing to draw
// from, a single colour lines up with every piece that drops in so the board never settles, and
// a limit above the pictures we have would make pieces without a face: keep it within two to the
// ordinary colours and say so once per level.
int ColorsInPlay(const BoardContext* ctx, const Item& piece) {
  const int pictures = std::min(kOrdinaryColors, static_cast<int>(piece.items.size()));
  const int available = std::max(1, pictures);
  const int wanted = ctx ? ctx->level().colorLimit : available;
  if (wanted >= 2 && wanted <= available) return wanted;
  static uint64_t warnedFor = 0;
  const uint64_t key = ctx ? (static_cast<uint64_t>(ctx->handleGeneration()) << 40) ^
                                 (static_cast<uint64_t>(ctx->handleIndex()) << 20) ^
                                 static_cast<uint64_t>(static_cast<uint32_t>(ctx->currentLevel()))
                           : 1;
  if (warnedFor != key) {
    warnedFor = key;
    Debug::LogWarning("level " + std::to_string(ctx ? ctx->currentLevel() : 0) + ": COLOR LIMIT " +
                      std::to_string(wanted) + " is not usable; pieces use " + std::to_string(available) + " colours");
  }
  return available;
}

}  // namespace

void Item::StartFalling() {
  // A fall already heading for this cell carries on; one heading elsewhere (the model moved the
  // piece again meanwhile) is replaced, or the piece would settle in a cell it no longer owns.
  if (falling && fallActive_ && fallTarget_ == square) return;
  if (!square) return;
  StartCoroutine(FallingCor(square, true));
}

Routine Item::FallingCor(Ref<Square> _square, bool animate) {
  const unsigned me = ++fallSerial_;
  fallActive_ = true;
  fallTarget_ = _square;
  // Stopped with its piece, or overtaken by a newer fall: only the latest one may say it is over.
  struct Active {
    Item* self;
    unsigned me;
    ~Active() {
      if (self->fallSerial_ == me) self->fallActive_ = false;
    }
  } active{this, me};

  falling = true;
  if (!_square) {
    falling = false;
    co_return;
  }
  const float startTime = Time::time();
  const Vector3 startPos = transform().position();
  float speed = kFallStartSpeed;
  const float distance = Vector3::Distance(startPos, _square->transform().position());
  float fracJourney = 0;

  if (distance > kShortFall) {
    while (fracJourney < 1) {
      if (!_square) break;
      speed += kFallAcceleration;
      fracJourney = (Time::time() - startTime) * speed / distance;
      const float t = std::clamp(fracJourney, 0.0f, 1.0f);
      transform().SetPosition(Vector3::Lerp(startPos, RestPosition(_square.get()), t));
      if (fracJourney >= 1) break;
      co_await WaitForFixedUpdate();
      if (fallSerial_ != me) co_return;
    }
  }

  if (_square) transform().SetPosition(RestPosition(_square.get()));
  if (distance > kShortFall && animate) {
    if (anim) anim->SetTrigger("stop");
    if (SoundBase::Instance) SoundBase::Instance->PlayRandom("drop");
  }
  justCreatedItem = false;
  falling = false;
}

bool Item::GetNearEmptySquares() {
  BoardContext* ctx = context.get();
  Square* here = square.get();
  if (!ctx || !here || falling) return false;
  const LiveBoard board(ctx->board());
  const int col = here->col, row = here->row;
  bool moved = false;
  // Down-right first; a piece that went there is falling and no longer tries down-left.
  for (int side : {+1, -1}) {
    if (side < 0 && falling) break;
    const int to = SlideTarget(board, col, row, side);
    if (to < 0) continue;
    CheckNeedToFall(ctx->GetSquare(to % ctx->level().maxCols, to / ctx->level().maxCols, false));
    StartFalling();
    moved = true;
  }
  return moved;
}

bool Item::GetNearEmptySquaresLeft() {
  BoardContext* ctx = context.get();
  Square* here = square.get();
  if (!ctx || !here) return false;
  const int to = SlideTarget(LiveBoard(ctx->board()), here->col, here->row, -1);
  if (to < 0) return false;
  CheckNeedToFall(ctx->GetSquare(to % ctx->level().maxCols, to / ctx->level().maxCols, false));
  StartCoroutine(FallingCor(square, true));
  return true;
}

void Item::CheckNeedToFall(Square* _square) {
  if (!_square) return;
  if (Square* old = square.get(); old && old != _square && old->item == this) old->item.reset();
  _square->item = this;
  square = _square;
}

void Item::GenColor(int exceptColor, bool onlyNONEType) {
  BoardContext* ctx = context.get();
  Square* sq = square.get();
  const int colors = ColorsInPlay(ctx, *this);

  GameRandom random;
  int a = 0;
  if (sq && ctx) {
    const LiveBoard board(ctx->board());
    a = RefillColour(&board, sq->col, sq->row, colors, exceptColor, random);
  } else {
    a = RefillColour<LiveBoard>(nullptr, 0, 0, colors, exceptColor, random);
  }
  if (ctx) ctx->resolution().lastRandColor = a;
  if (sprRenderer && a < static_cast<int>(items.size())) sprRenderer->sprite = items[a];

  // A special piece made by a combination keeps the colour it was given and shows its kind.
  if (nextType != ItemsTypes::NONE && nextType != ItemsTypes::INGREDIENT) {
    ShowSprite(nextType);
    return;
  }

  if (ctx && sq && ctx->level().target == Target::INGREDIENT) {
    for (int slot = 0; slot < 2; ++slot) {
      const Ingredients wanted = ctx->level().ingrTarget[slot];
      if (wanted != Ingredients::Ingredient1 && wanted != Ingredients::Ingredient2) continue;
      // About one new piece in `Limit` (moves or seconds left) becomes an ingredient. The draw
      // is made before the cell and the caller are looked at, also by a recolouring that may
      // not make ingredients, so the random sequence does not depend on them.
      if (Random::Range(0, ctx->level().Limit) != 0) continue;
      if (IsExitCell(LiveBoard(ctx->board()), sq->col, sq->row) || onlyNONEType) continue;
      if (static_cast<int>(ctx->GetIngredients(slot).size()) >= ctx->level().ingrCountTarget[slot]) continue;
      StartCoroutine(FallingCor(square, true));
      // The piece becomes what its slot asks for, so the goal counts it; the level files keep
      // ingredient 1 in the first slot, where this is the slot's own picture.
      stopBlink = true;
      currentType = debugType = ItemsTypes::INGREDIENT;
      COLOR = kIngredientColorBase + static_cast<int>(wanted);
      ShowSprite(ItemsTypes::INGREDIENT);
      gameObject()->name = "ingredient_" + std::to_string(COLOR);
      return;
    }
  }

  StartCoroutine(FallingCor(square, true));
  color(a);
  // A recoloured striped piece or package keeps its kind's picture.
  if (currentType == ItemsTypes::VERTICAL_STRIPPED || currentType == ItemsTypes::HORIZONTAL_STRIPPED ||
      currentType == ItemsTypes::PACKAGE)
    ShowSprite(currentType);
}

Routine Item::GenRandomSprite() {
  co_await WaitForFixedUpdate();
  if (sprRenderer && !items.empty()) sprRenderer->sprite = items[Random::Range(0, static_cast<int>(items.size()))];
}

Vector3 Item::GetDeltaPositionFromSquare(Square* sq, Vector3 delta) const {
  if (!sq) return transform().position();
  Vector3 p = sq->transform().position() - delta;
  p.z -= 0.3f;
  const Vector3 left = sq->GetNeighborLeft(true)->transform().position();
  const Vector3 right = sq->GetNeighborRight(true)->transform().position();
  const Vector3 bottom = sq->GetNeighborBottom(true)->transform().position();
  const Vector3 top = sq->GetNeighborTop(true)->transform().position();
  p.x = std::clamp(p.x, std::min(left.x, right.x), std::max(left.x, right.x));
  p.y = std::clamp(p.y, std::min(bottom.y, top.y), std::max(bottom.y, top.y));
  return p;
}

void Item::StartIdleAnim() { AnimIdleStart(); }

// Each call adds one more breathing instance, as the piece's appear animation and the settling
// may both ask for one. An instance behaves as a routine of the piece would: its first step is
// taken at once, then one per physics step, and it ends when the piece is deactivated. A board
// at rest is nothing but breathing pieces, and stepping them here rather than as one routine
// each takes about a third off an idle frame.
void Item::AnimIdleStart() {
  if (gameObject()->destroyed() || !gameObject()->activeInHierarchy()) return;
  Breath b{xScale_ - 0.05f, xScale_, Random::Range(0.02f, 0.07f), false};
  Breathe(b, Time::deltaTime());
  transform().localScale = {xScale_, yScale_, 1};
  breaths_.push_back(b);
  SetWantsFixedUpdate(true);
}

void Item::Breathe(Breath& b, float deltaTime) {
  const float step = deltaTime * b.speed;
  if (!b.trigger) {
    if (xScale_ > b.xScaleDest1) {
      xScale_ -= step;
      yScale_ += step;
    } else {
      b.trigger = true;
    }
  } else {
    if (xScale_ < b.xScaleDest2) {
      xScale_ += step;
      yScale_ -= step;
    } else {
      b.trigger = false;
    }
  }
}

void Item::FixedUpdate() {
  // A piece that does not breathe has nothing to do here until it starts to.
  if (breaths_.empty()) {
    SetWantsFixedUpdate(false);
    return;
  }
  for (Breath& b : breaths_) Breathe(b, Time::deltaTime());
  // Once for all its instances: each of them would set the same scale in turn.
  transform().localScale = {xScale_, yScale_, 1};
}

void Item::CatchUp(const QuietSpan& span) {
  if (breaths_.empty() || span.fixedSteps == 0) return;
  const float dt = static_cast<float>(span.fixedDeltaTime);
  for (long i = 0; i < span.fixedSteps; ++i)
    for (Breath& b : breaths_) Breathe(b, dt);
  transform().localScale = {xScale_, yScale_, 1};
}

void Item::OnDisable() {
  // Deactivation ends the breathing like any routine of the piece; a piece only switched off
  // keeps its instances for when it is switched on again.
  if (!gameObject()->activeInHierarchy()) breaths_.clear();
}

void Item::StartBlinkAnimation() {
  if (stopBlink || COLOR < 0 || COLOR >= kOrdinaryColors) return;
  if (static_cast<size_t>(COLOR) >= blinkFrames.size() || blinkFrames[COLOR].size() < 4) return;
  const auto& frames = blinkFrames[COLOR];
  StartCoroutine(BlinkAnimation(frames[0], frames[1], frames[3]));
}

Routine Item::BlinkAnimation(SpritePtr spr1, SpritePtr spr2, SpritePtr spr3) {
  const SpritePtr order[] = {spr2, spr3, spr2, spr1};
  for (size_t i = 0; i < 4; ++i) {
    if (i) co_await WaitForSeconds(animSpeed);
    if (stopBlink) co_return;
    if (sprRenderer) sprRenderer->sprite = order[i];
  }
}

}  // namespace bg
