// How pieces become special, and how every piece leaves the board: its exit, score, goal count,
// obstacle damage, the blast of a special piece with the chain reactions it sets off, and the
// special piece that takes its cell when it was marked for one.
#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/board/board_context.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/core/blasts.h"
#include "platform/random.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

constexpr double kPackageDelay = 0.1;
constexpr double kEffectLife = 1.0;
constexpr int kTimeBonusSeconds = 5;
// A destroy animation normally reports its end within a third of a second; if an animation is
// missing or was cut off, the piece still leaves instead of holding the board forever.
constexpr double kDestroyAnimationTimeout = 2.0;

bool IsStriped(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED; }
bool SurvivesBlasts(const Item* it) { return bg::SurvivesBlasts(it->currentType); }

void Play(const char* sound) {
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot(sound);
}

// Handles, so that a piece removed by an earlier blast of the same chain is simply skipped.
std::vector<Ref<Item>> Handles(const std::vector<Item*>& items) {
  std::vector<Ref<Item>> out;
  out.reserve(items.size());
  for (Item* it : items)
    if (it) out.emplace_back(it);
  return out;
}

// Effects are decoration: a missing template is logged by Instantiate and the game goes on.
void ShowEffect(const char* prefab, Vector3 at) {
  if (GameObject* fx = Instantiate(prefab, at)) Destroy(fx, kEffectLife);
}

// The glow around a piece turning special. A replacement piece is still above the board when it
// is told its kind; the glow stands in its cell.
void ShowAppearGlow(const Item& it) {
  const Vector3 at = it.square ? it.square->transform().position() : it.transform().position();
  GameObject* fx = Instantiate("Prefabs/Effects/SpecialAppear", at);
  if (!fx) return;
  BoardContext* ctx = it.context.get();
  if (auto* sr = fx->GetComponent<SpriteRenderer>())
    if (ctx && it.COLOR >= 0 && static_cast<size_t>(it.COLOR) < ctx->goals().scoresColors.size())
      sr->color = ctx->goals().scoresColors[it.COLOR];
  Destroy(fx, kEffectLife);
}

}  // namespace

void Item::SetStrippedExtra(Vector3 dir) {
  moveDirection = {dir.x, dir.y};
  nextType = std::fabs(dir.x) > std::fabs(dir.y) ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
}

void Item::ChangeType() {
  if (!gameObject() || gameObject()->destroyed()) return;
  StartCoroutine(ChangeTypeCor());
}

Routine Item::ChangeTypeCor() {
  if (nextType != ItemsTypes::NONE) ShowAppearGlow(*this);
  switch (nextType) {
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
      PlayDestroyAnimation("appear");
      Play("appearStipedColorBomb");
      stopBlink = true;
      break;
    case ItemsTypes::PACKAGE:
      PlayDestroyAnimation("appear");
      Play("appearPackage");
      stopBlink = true;
      break;
    case ItemsTypes::BOMB:
      PlayDestroyAnimation("appear");
      Play("appearStipedColorBomb");
      stopBlink = true;
      COLOR = kColorBombColor;
      break;
    default: break;
  }
  while (!appeared_) co_await WaitForFixedUpdate();
  if (nextType == ItemsTypes::NONE) co_return;
  ShowSprite(nextType);
  currentType = debugType = nextType;
  nextType = ItemsTypes::NONE;
}

void Item::DestroyItem(bool showScore, const std::string& /*anim_name*/, bool explEffect) {
  if (destroying || !gameObject() || gameObject()->destroyed()) return;
  destroying = true;
  if (square && square->item == this) square->item.reset();
  StartCoroutine(DestroyCor(showScore, explEffect));
}

Routine Item::DestroyCor(bool showScore, bool explEffect) {
  // This routine belongs to the piece and stops with it; other objects are held by handle only.
  BoardContext* ctx = context.get();
  if (!ctx) {
    Destroy(gameObject());
    co_return;
  }
  Ref<Square> cell = square;

  switch (currentType) {
    case ItemsTypes::NONE:
      PlayDestroyAnimation("destroy");
      if (GameObject* expl = ctx->GetExplFromPool()) {
        if (auto* ev = expl->GetComponent<ItemAnimEvents>()) ev->item = this;
        expl->transform().localScale = {0.5f, 0.5f, 1};
        expl->transform().SetPosition(transform().position());
        if (auto* an = expl->GetComponent<Animator>()) an->SetInteger("color", COLOR);
        if (SoundBase::Instance) SoundBase::Instance->PlayRandom("destroy");
      }
      if (explEffect) ShowEffect("Prefabs/Effects/Replace", transform().position());
      break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED: PlayDestroyAnimation("destroy"); break;
    case ItemsTypes::PACKAGE:
      PlayDestroyAnimation("destroy");
      co_await WaitForSeconds(kPackageDelay);
      ctx = context.get();
      if (GameObject* fw = Instantiate("Prefabs/Effects/Firework", transform().position())) {
        // The firework takes the piece's colour from its renderer's tint.
        if (auto* sr = fw->GetComponent<SpriteRenderer>())
          if (ctx && COLOR >= 0 && static_cast<size_t>(COLOR) < ctx->goals().scoresColors.size())
            sr->color = ctx->goals().scoresColors[COLOR];
        Destroy(fw, kEffectLife);
      }
      break;
    default: break;
  }
  ctx = context.get();
  if (!ctx) co_return;

  if (ctx->level().limitType == LIMIT::TIME) {
    if (GameObject* badge = gameObject()->Find("5sec")) {
      // It flies off on its own, at the size it had on the piece.
      const Vector3 size = badge->transform().lossyScale();
      badge->SetParent(nullptr, true);
      badge->transform().localScale = size;
      if (auto* an = badge->GetComponent<Animator>()) an->SetTrigger("5secfly");
      Destroy(badge, kEffectLife);
      if (ctx->gameStatus() == GameState::Playing) ctx->level().Limit += kTimeBonusSeconds;
    }
  }

  if (showScore) ctx->PopupScore(ctx->goals().scoreForItem, transform().position(), COLOR);
  ctx->CheckCollectedTarget(gameObject());

  if (currentType == ItemsTypes::NONE && !animationFinished_) {
    // A condition wait resumes right after the frame's animations, before the settling polls
    // again, so a replacement piece is in its cell before anything can fall into it.
    const double giveUp = Time::time() + kDestroyAnimationTimeout;
    co_await WaitUntil([this, giveUp] { return animationFinished_ || Time::time() >= giveUp; });
    ctx = context.get();
    if (!ctx) co_return;
  }

  if (cell) cell->DestroyBlock();
  switch (currentType) {
    case ItemsTypes::VERTICAL_STRIPPED: DestroyVertical(); break;
    case ItemsTypes::HORIZONTAL_STRIPPED: DestroyHorizontal(); break;
    case ItemsTypes::PACKAGE: DestroyPackage(); break;
    case ItemsTypes::BOMB:
      // Leftover colour bombs go off on a random colour during the end-of-level bonus.
      if (ctx->gameStatus() == GameState::PreWinAnimations) {
        auto pick = ctx->GetRandomItems(1);
        if (!pick.empty()) CheckChocoBomb(this, pick[0]);
      }
      break;
    default: break;
  }

  if (nextType != ItemsTypes::NONE && cell && ctx->MayMakeSpecial()) {
    if (Item* fresh = cell->GenItem(true)) {
      fresh->nextType = nextType;
      fresh->SetColor(COLOR);
      fresh->ChangeType();
    }
  }
  Destroy(gameObject());
}

void Item::DestroyHorizontal() {
  BoardContext* ctx = context.get();
  if (!ctx || !square) return;
  const int row = square->row;
  Play("strippedExplosion");
  ctx->StrippedShow(gameObject(), true);
  for (const Ref<Item>& it : Handles(ctx->board().GetRow(row)))
    if (it && !SurvivesBlasts(it.get())) it->DestroyItem(true, "", false);
  for (Square* sq : ctx->board().GetRowSquaresObstacles(row)) sq->DestroyBlock();
}

void Item::DestroyVertical() {
  BoardContext* ctx = context.get();
  if (!ctx || !square) return;
  const int col = square->col;
  Play("strippedExplosion");
  ctx->StrippedShow(gameObject(), false);
  for (const Ref<Item>& it : Handles(ctx->board().GetColumn(col)))
    if (it && !SurvivesBlasts(it.get())) it->DestroyItem(true, "", false);
  for (Square* sq : ctx->board().GetColumnSquaresObstacles(col)) sq->DestroyBlock();
}

void Item::DestroyPackage() {
  BoardContext* ctx = context.get();
  if (!ctx || !square) return;
  Play("destroyPackage");
  for (const Ref<Item>& it : Handles(ctx->board().GetItemsAround(square.get())))
    if (it && !SurvivesBlasts(it.get())) it->DestroyItem(true, "destroy_package", false);
  Play("explosion");
  // Its blast is spent: when its own destruction comes round it must not blast again.
  currentType = debugType = ItemsTypes::NONE;
  DestroyItem(true, "", false);
}

void Item::DestroyColor(int p) {
  BoardContext* ctx = context.get();
  if (!ctx) return;
  Play("colorBombExpl");
  for (const Ref<Item>& it : Handles(ctx->AllItemsInScene()))
    if (it && it->COLOR == p) it->DestroyItem(true, "", true);
}

void Item::CheckChocoBomb(Item* item1, Item* item2) {
  BoardContext* ctx = context.get();
  if (!ctx || !item1 || !item2) return;
  if (item1->currentType != ItemsTypes::BOMB || item2->currentType == ItemsTypes::INGREDIENT) return;
  Ref<Item> bomb = item1;
  switch (item2->currentType) {
    case ItemsTypes::NONE:
      ShowEffect("Prefabs/Effects/ColorBombBurst", item1->transform().position());
      DestroyColor(item2->COLOR);
      break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
      ShowEffect("Prefabs/Effects/ColorBombBurst", item1->transform().position());
      ctx->SetTypeByColor(item2->COLOR, item2->currentType);
      break;
    case ItemsTypes::PACKAGE:
      ShowEffect("Prefabs/Effects/ColorBombBurst", item1->transform().position());
      ctx->SetTypeByColor(item2->COLOR, ItemsTypes::PACKAGE);
      break;
    case ItemsTypes::BOMB:
      if (square) {
        ShowEffect("Prefabs/Effects/ColorBombBurst", transform().position());
        ctx->DestroyDoubleBomb(square->col);
      }
      break;
    default: break;
  }
  if (bomb) bomb->DestroyItem(false, "", false);
}

void Item::CheckPackageAndStripped(Item* item1, Item* item2) {
  BoardContext* ctx = context.get();
  if (!ctx || !item1 || !item2) return;
  if (!IsStriped(item1->currentType) || item2->currentType != ItemsTypes::PACKAGE || !item2->square) return;
  bool horizontal = true;
  for (Item* it : ctx->board().GetItemsAround(item2->square.get())) {
    if (!it || SurvivesBlasts(it)) continue;
    it->currentType = it->debugType = horizontal ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
    horizontal = !horizontal;
  }
  item2->DestroyPackage();
}

void Item::CheckPackageAndPackage(Item* item1, Item* item2) {
  BoardContext* ctx = context.get();
  if (!ctx || !item1 || !item2) return;
  if (item1->currentType != ItemsTypes::PACKAGE || item2->currentType != ItemsTypes::PACKAGE || !item2->square) return;
  std::vector<Item*> area;
  for (Item* it : ctx->board().GetItemsAround(item2->square.get())) {
    if (!it || !it->square) continue;
    auto around = ctx->board().GetItemsAround(it->square.get());
    area.insert(area.end(), around.begin(), around.end());
  }
  Ref<Item> first = item1, second = item2;
  for (const Ref<Item>& it : Handles(area))
    if (it && !SurvivesBlasts(it.get())) it->DestroyItem(true, "destroy_package", false);
  if (first) first->DestroyPackage();
  if (second) second->DestroyPackage();
}

void Item::PlayDestroyAnimation(const std::string& trigger) {
  if (anim) anim->SetTrigger(trigger);
}

void Item::SmoothDestroy() { StartCoroutine(SmoothDestroyCor()); }

Routine Item::SmoothDestroyCor() {
  if (square && square->item == this) square->item.reset();
  PlayDestroyAnimation("disAppear");
  co_await WaitForSeconds(kEffectLife);
  Destroy(gameObject());
}

}  // namespace bg
