// The level controller's side of boosts: the one armed in-level boost and the touches that use it
// or start a drag, the pre-level boosts applied to a fresh board, and the board-wide effects the
// special-piece combinations ask for (colour conversion, the double colour bomb, the stripe flash).
#include <algorithm>

#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/boost_animation.h"
#include "game/level/level_manager.h"
#include "platform/random.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/popup_window.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

constexpr int kExtraMoves = 5;
constexpr int kExtraSeconds = 30;
constexpr double kDoubleBombColumnStep = 0.3;
constexpr double kStripeFlashLife = 1.0;
// Boost effects draw above the pieces.
constexpr int kBoostEffectOrder = 4;

ItemsTypes RandomStripe() {
  return Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED;
}

void Spend(BoostType type) {
  if (InitScript::Instance) InitScript::Instance->SpendBoost(type);
}

Item* ItemUnderPointer() {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  const Vector3 p = cam->ScreenToWorldPoint(Input::mousePosition());
  Collider2D* col = Physics2D::OverlapPoint(p.xy());
  return col ? col->GetComponent<Item>() : nullptr;
}

}  // namespace

BoostIcon* BoostState::activatedBoost() const { return activatedBoost_.get(); }

void BoostState::activatedBoost(BoostIcon* boost) { activatedBoost_ = boost; }

BoostIcon* BoostState::ActivatedBoost() const { return activatedBoost_ ? activatedBoost_.get() : emptyBoostIcon.get(); }

void BoostState::LockBoosts() {
  for (auto& b : InGameBoosts)
    if (b && !(activatedBoost_ && b == activatedBoost_)) b->LockBoost();
}

void BoostState::UnLockBoosts() {
  for (auto& b : InGameBoosts)
    if (b) b->UnLockBoost();
}

void LevelManager::ActivatedBoost(BoostIcon* value) {
  if (!value) {
    // Only a boost put away during play was used; one disarmed by preparing a level was not.
    if (BoostIcon* armed = boosts.activatedBoost(); armed && gameStatus() == GameState::Playing) Spend(armed->type);
    boosts.UnLockBoosts();
  }
  boosts.activatedBoost(value);
  if (!value) return;
  boosts.LockBoosts();
  if (value->type == BoostType::ExtraMoves || value->type == BoostType::ExtraTime) {
    // The level's limit decides what is added, whichever of the two buttons was pressed.
    level.Limit += level.limitType == LIMIT::MOVES ? kExtraMoves : kExtraSeconds;
    ActivatedBoost(nullptr);
  }
}

void LevelManager::DisarmBoost() {
  // Changing one's mind costs nothing: only a boost that acted is taken from the inventory.
  boosts.activatedBoost(nullptr);
  boosts.UnLockBoosts();
}

void LevelManager::SetPreBoosts() {
  auto convert = [this](int& count, BoostType boost, auto kindFor) {
    if (count <= 0) return;
    Spend(boost);
    for (Item* it : GetRandomItems(count)) {
      it->nextType = kindFor();
      it->ChangeType();
    }
    count = 0;
  };
  convert(boosts.BoostPackage, BoostType::Packages, [] { return ItemsTypes::PACKAGE; });
  convert(boosts.BoostColorfullBomb, BoostType::Colorful_bomb, [] { return ItemsTypes::BOMB; });
  convert(boosts.BoostStriped, BoostType::Stripes, RandomStripe);
}

void LevelManager::SetTypeByColor(int p, ItemsTypes nextType) {
  const bool striped = nextType == ItemsTypes::VERTICAL_STRIPPED || nextType == ItemsTypes::HORIZONTAL_STRIPPED;
  for (Item* it : AllItemsInScene()) {
    // A piece already on its way out cannot turn special: it would leave a second special behind.
    if (it->COLOR != p || it->destroying) continue;
    it->nextType = striped ? RandomStripe() : nextType;
    it->ChangeType();
    if (nextType == ItemsTypes::NONE) resolution.destroyAnyway.emplace_back(it);
  }
}

void LevelManager::DestroyDoubleBomb(int col) {
  StartCoroutine(DestroyDoubleBombCor(col));
  StartCoroutine(DestroyDoubleBombCorBack(col));
}

void LevelManager::DestroyColumnWithEffects(int col) {
  // Handles: a striped piece or package in the column sets off blasts that may take later entries.
  const std::vector<Item*> column = board.GetColumn(col);
  for (const Ref<Item>& it : std::vector<Ref<Item>>(column.begin(), column.end()))
    if (it) it->DestroyItem(true, "", true);
}

Routine LevelManager::DestroyDoubleBombCor(int col) {
  for (int i = col; i < level.maxCols; ++i) {
    DestroyColumnWithEffects(i);
    co_await WaitForSeconds(kDoubleBombColumnStep);
  }
  // The half with more columns to clear finishes last and settles the board (the right-hand one
  // when both are equal).
  if (col <= level.maxCols - 1 - col) FindMatches();
}

Routine LevelManager::DestroyDoubleBombCorBack(int col) {
  for (int i = col - 1; i >= 0; --i) {
    DestroyColumnWithEffects(i);
    co_await WaitForSeconds(kDoubleBombColumnStep);
  }
  if (level.maxCols - 1 - col < col) FindMatches();
}

void LevelManager::StrippedShow(GameObject* obj, bool horrizontal) {
  if (!obj) return;
  GameObject* fx = Instantiate(templates.stripesEffect, obj->transform().position(), horrizontal ? 0.0f : 90.0f);
  if (!fx) return;
  // The flash is drawn one unit long. It is made at the piece, then laid over the whole row (or
  // column) through it, from the first cell to the last, so it never shines past the board.
  const Item* piece = obj->GetComponent<Item>();
  const Square* cell = piece ? piece->square.get() : nullptr;
  const Square* first = cell ? (horrizontal ? GetSquare(0, cell->row, true) : GetSquare(cell->col, 0, true)) : nullptr;
  const Square* last = cell ? (horrizontal ? GetSquare(level.maxCols - 1, cell->row, true)
                                           : GetSquare(cell->col, level.maxRows - 1, true))
                            : nullptr;
  const float boardScale = board.GameField ? board.GameField->transform().lossyScale().x : 1.0f;
  const float step = (horrizontal ? board.squareWidth : board.squareHeight) * boardScale;
  float length = (horrizontal ? level.maxCols : level.maxRows) * step;
  if (first && last) {
    const Vector3 a = first->transform().position(), b = last->transform().position();
    Vector3 at = fx->transform().position();
    if (horrizontal)
      at.x = (a.x + b.x) / 2;
    else
      at.y = (a.y + b.y) / 2;
    fx->transform().SetPosition(at);
    length = (b - a).xy().magnitude() + step;
  }
  Vector3& s = fx->transform().localScale;
  s = {s.x * length, s.y * boardScale, 1};
  Destroy(fx, kStripeFlashLife);
}

void LevelManager::HandleTouches() {
  if (Input::GetMouseButtonDown(0)) {
    OnStartPlay.Invoke();
    // A finger on a window over the board (a shop opened from the boost bar) is not on the pieces;
    // the HUD is not a window, so pieces of a board that reaches under it can still be played.
    if (AnyPopupOpen() && EventSystem::IsPointerOverUI(*gameObject()->world())) return;
    Item* item = ItemUnderPointer();
    if (!item || DragBlocked() || gameStatus() != GameState::Playing) return;
    const BoostType boost = ActivatedBoost() ? ActivatedBoost()->type : BoostType::None;
    const ItemsTypes kind = item->currentType;
    const char* effect = nullptr;
    const char* sound = nullptr;
    if (boost == BoostType::Bomb && kind != ItemsTypes::BOMB && kind != ItemsTypes::INGREDIENT) {
      effect = "Prefabs/Effects/bomb";
      sound = "boostBomb";
    } else if (boost == BoostType::Random_color && kind != ItemsTypes::BOMB) {
      effect = "Prefabs/Effects/random_color_item";
      sound = "boostColorReplace";
    }
    if (effect) {
      // The effect does the rest and then settles the board; without it nothing is spent.
      GameObject* fx = Instantiate(effect, item->transform().position(), item->transform().rotation());
      if (!fx) return;
      if (auto* sr = fx->GetComponent<SpriteRenderer>()) sr->sortingOrder = kBoostEffectOrder;
      if (auto* anim = fx->GetComponent<BoostAnimation>()) anim->square = item->square;
      if (SoundBase::Instance) SoundBase::Instance->PlayOneShot(sound);
      DragBlocked(true);
      ActivatedBoost(nullptr);
      return;
    }
    if (!item->square || item->square->type == SquareTypes::WIREBLOCK) return;
    item->dragThis = true;
    item->SetWantsUpdate(true);  // the piece follows the finger from its next Update
    item->mousePos = item->GetMousePosition();
    item->deltaPos = {};
  }
  if (Input::GetMouseButtonUp(0)) {
    if (Item* item = ItemUnderPointer()) {
      item->dragThis = false;
      item->switchDirection = {};
    }
  }
}

}  // namespace bg
