// Score, stars, goal counting and the end decision of a level: the floating score numbers, the
// star bar, the flight of collected pieces to their goal counter, the goal panels, the countdown
// of timed levels and CheckWinLose.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/level/goal_panels.h"
#include "game/level/level_manager.h"
#include "game/level/star_bar.h"
#include "platform/random.h"
#include "progress/popup_window.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

constexpr float kPopupScoreScale = 1 / 1.5f;
constexpr double kPopupScoreLife = 0.3;
// A move's total: half again as large as the pieces' numbers at their full size, kept a moment longer.
constexpr float kMoveScoreScale = 1.5f;
constexpr double kMoveScoreLife = 0.9;
// The floating number's glyphs at scale 1, in world units: a digit's advance and the line's height.
constexpr float kScoreDigitWidth = 0.58f;
constexpr float kScoreLineHeight = 0.62f;
// Tries upward before a number is left where it overlaps another.
constexpr int kScorePlaceTries = 8;
// Resting x of the two goal slots while both are in use; a slot left alone is moved to 0 by
// InitTargets.
constexpr float kIngr1X = -105.2f;
constexpr float kIngr2X = 33.5f;
constexpr float kFlightEnd = 0.5f;
constexpr const char* kFlightLandedTrigger = "Collected";

void Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

void SetX(GameObject* g, float x) {
  if (g) g->transform().localPosition.x = x;
}

// An index outside the list leaves the picture as it was, so callers may pass a computed index
// unchecked.
void SetPicture(GameObject* g, const std::vector<SpritePtr>& sprites, int index) {
  if (!g) return;
  if (auto* im = g->GetComponent<UIImage>(); im && index >= 0 && index < static_cast<int>(sprites.size()))
    im->sprite = sprites[index];
}

// Where an element of an overlay canvas appears in the world, through the main camera. Falls back
// to the nearest shown ancestor when the element itself is hidden.
bool WorldPositionOfUI(World& world, GameObject* g, Vector3& out) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  for (; g; g = g->parent()) {
    UIRect r;
    if (g->activeInHierarchy() && ComputeUIRect(world, g, r)) {
      // The rectangle counts y from the top and the camera from the bottom, so the centre is
      // flipped: on a screen 800 high, y0 100 and y1 140 give 800 - 120 = 680.
      const Vector3 screen((r.x0 + r.x1) / 2, static_cast<float>(world.screenHeight) - (r.y0 + r.y1) / 2, 0);
      out = cam->ScreenToWorldPoint(screen);
      out.z = 0;
      return true;
    }
  }
  return false;
}

// The overlay the scene keeps above the level's interface for collected pieces on their way to
// the goal panel. Without one the flights are sprites on the "UI" drawing layer, which passes
// over the board but under an overlay interface.
constexpr const char* kFlightLayer = "CanvasFlights";

// Puts a flight at a world position: straight for a sprite, through the main camera for a
// picture on the overlay.
void PlaceFlight(GameObject* g, Vector3 at) {
  // The RectTransform tells the two kinds of flight apart; MakeFlightCopy adds one only to overlay
  // pictures.
  if (!g->GetComponent<RectTransform>()) {
    g->transform().localPosition = {at.x, at.y, 0};
    return;
  }
  World& world = *g->world();
  Camera* cam = Camera::main();
  const Vector3 screen = cam ? cam->WorldToScreenPoint(at) : Vector3{};
  // Overlay positions are measured from the screen centre: at a width of 1080, screen x 810
  // becomes 270.
  g->transform().localPosition = {screen.x - world.screenWidth * 0.5f, screen.y - world.screenHeight * 0.5f, 0};
}

// Inverse of PlaceFlight, so both must use the same centre offset. Without a main camera an
// overlay picture reports the origin.
Vector3 FlightPosition(GameObject* g) {
  if (!g->GetComponent<RectTransform>()) return g->transform().position();
  World& world = *g->world();
  Camera* cam = Camera::main();
  if (!cam) return {};
  const Vector3 local = g->transform().localPosition;
  Vector3 at = cam->ScreenToWorldPoint({local.x + world.screenWidth * 0.5f, local.y + world.screenHeight * 0.5f, 0});
  at.z = 0;
  return at;
}

// A picture of the collected thing at `scale` of the sprite's own size.
GameObject* MakeFlightCopy(World& world, SpritePtr sprite, Vector3 at, float scale) {
  GameObject* layer = world.Find(kFlightLayer);
  Camera* cam = Camera::main();
  // The overlay picture needs a camera and the image's pixel size to work out its own size; if
  // either is lacking, the flight becomes a plain sprite.
  const bool overlay = layer && cam && sprite && sprite->image();
  GameObject* g = world.CreateGameObject("CollectedFlight", overlay ? layer : nullptr);
  if (overlay) {
    // Image pixels over the sprite's density give world units, and the camera's density turns
    // those into screen pixels. A 200 pixel image at 100 per unit, with the camera at 80 and scale
    // 0.5, gets k = 0.4 and is 80 wide.
    const float k = scale * cam->pixelsPerUnit() / sprite->pixelsPerUnit;
    g->AddComponent<RectTransform>()->size = {sprite->image()->width * k, sprite->image()->height * k};
    auto* im = g->AddComponent<UIImage>();
    im->sprite = std::move(sprite);
    // The picture passes over the interface and must not catch touches meant for what lies below.
    im->raycastTarget = false;
  } else {
    g->transform().localScale = {scale, scale, 1};
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingLayerName = "UI";
    sr->sortingOrder = 1;
  }
  // Has to follow the branches above, since PlaceFlight looks for the RectTransform they may have
  // added.
  PlaceFlight(g, at);
  return g;
}

SpritePtr PictureOf(const GameObject* g) {
  if (!g) return nullptr;
  if (auto* sr = g->GetComponent<SpriteRenderer>()) return sr->sprite;
  return nullptr;
}

}  // namespace

int LevelManager::Score = 0;

void LevelManager::PopupScore(int value, Vector3 pos, int color) {
  Score += value;
  UpdateBar();
  CheckStars();
  if (!goals.showPopupScores) return;
  World* world = gameObject()->world();
  GameObject* pop = world->Instantiate(templates.popupScore, pos);
  if (!pop) return;
  if (auto* t = pop->GetComponentInChildren<Text>(true)) {
    t->text = std::to_string(value);
    if (color >= 0 && color < static_cast<int>(goals.scoresColors.size())) {
      t->color = goals.scoresColors[color];
      if (color < static_cast<int>(goals.scoresColorsOutline.size()))
        t->style.outlineColor = goals.scoresColorsOutline[color];
    }
  }
  if (GameObject* layer = world->Find("CanvasScore")) pop->SetParent(layer, true);
  Vector3& s = pop->transform().localScale;
  s = {s.x * kPopupScoreScale, s.y * kPopupScoreScale, s.z};
  PlaceScoreLabel(pop, pos, std::to_string(value).size(), kPopupScoreScale);
  world->Destroy(pop, kPopupScoreLife);
}

void LevelManager::ShowMoveScore(int total, Vector3 pos) {
  if (!goals.showPopupScores || total <= 0) return;
  World* world = gameObject()->world();
  GameObject* pop = world->Instantiate(templates.moveScore, pos);
  if (!pop) return;
  if (auto* t = pop->GetComponentInChildren<Text>(true)) t->text = std::to_string(total);
  if (GameObject* layer = world->Find("CanvasScore")) pop->SetParent(layer, true);
  Vector3& s = pop->transform().localScale;
  s = {s.x * kMoveScoreScale, s.y * kMoveScoreScale, s.z};
  PlaceScoreLabel(pop, pos, std::to_string(total).size(), kMoveScoreScale);
  world->Destroy(pop, kMoveScoreLife);
}

Vector3 LevelManager::PlaceScoreLabel(GameObject* label, Vector3 at, size_t digits, float scale) {
  std::erase_if(scoreLabels_, [](const ScoreLabel& l) { return !l.label || l.label->destroyed(); });
  const Vector2 half{kScoreDigitWidth * scale * static_cast<float>(digits) / 2, kScoreLineHeight * scale / 2};
  Vector2 p = at.xy();
  // Numbers of neighbouring pieces would run together ("100" beside "10" reads "10010"): each
  // goes up a line until it is clear of the ones still shown.
  for (int tries = 0; tries < kScorePlaceTries; ++tries) {
    const bool clear = std::none_of(scoreLabels_.begin(), scoreLabels_.end(), [&](const ScoreLabel& o) {
      return std::fabs(o.at.x - p.x) < o.half.x + half.x && std::fabs(o.at.y - p.y) < o.half.y + half.y;
    });
    if (clear) break;
    p.y += half.y * 2;
  }
  Transform& t = label->transform();
  t.SetPosition({p.x, p.y, t.position().z});
  scoreLabels_.push_back({Ref<GameObject>(label), p, half});
  return {p.x, p.y, at.z};
}

void LevelManager::UpdateBar() {
  StarBar* bar = StarBar::Instance;
  if (!bar) return;
  // A level without a three-star score has nothing to measure against: full once anything scored.
  const float fraction = level.star3 > 0 ? static_cast<float>(Score) / static_cast<float>(level.star3)
                                         : (Score > 0 ? 1.0f : 0.0f);
  bar->UpdateDisplay(fraction);
}

void LevelManager::CheckStars() {
  const std::array<int, 3> thresholds = {level.star1, level.star2, level.star3};
  goals.stars = StarsFor(Score, thresholds, goals.stars);
  GameObject* marks[3] = {goals.star1Anim.get(), goals.star2Anim.get(), goals.star3Anim.get()};
  for (int k = 0; k < 3; ++k) {
    if (Score < thresholds[k] || !marks[k]) continue;
    const bool wasShown = marks[k]->activeSelf();
    marks[k]->SetActive(true);
    if (!wasShown && SoundBase::Instance) SoundBase::Instance->PlayIndex("star", k);
  }
}

void LevelManager::CheckCollectedTarget(GameObject* _item) {
  if (!_item) return;
  World& world = *gameObject()->world();
  for (int i = 0; i < 2; ++i) {
    if (level.ingrCountTarget[i] <= 0) continue;
    Item* it = _item->GetComponent<Item>();
    if (!it) break;
    SpritePtr picture;
    if (it->currentType == ItemsTypes::NONE && it->COLOR == static_cast<int>(level.collectItems[i]) - 1) {
      picture = it->COLOR >= 0 && it->COLOR < static_cast<int>(it->items.size()) ? it->items[it->COLOR]
                                                                                 : PictureOf(_item);
    } else if (it->currentType == ItemsTypes::INGREDIENT &&
               it->COLOR == static_cast<int>(level.ingrTarget[i]) + kIngredientColorBase) {
      // An ingredient may draw its picture on a child; otherwise it is the piece's own.
      if (!_item->children().empty()) picture = PictureOf(_item->children().front());
      if (!picture) picture = PictureOf(_item);
    } else {
      continue;
    }
    GameObject* copy = MakeFlightCopy(world, picture, _item->transform().position(), 0.5f);
    StartCoroutine(StartAnimateIngredient(copy, i));
  }
  if (level.TargetBlocks() > 0 && _item->GetComponent<Square>()) {
    GameObject* copy = MakeFlightCopy(world, PictureOf(_item), _item->transform().position(), 1.0f);
    StartCoroutine(StartAnimateIngredient(copy, 0));
  }
}

Routine LevelManager::StartAnimateIngredient(Ref<GameObject> item, int i) {
  if (i < 0 || i > 1) co_return;
  if (level.ingrCountTarget[i] > 0) --level.ingrCountTarget[i];
  goals.ingredientFly(true);

  World& world = *gameObject()->world();
  Ref<GameObject> destination;
  if (level.TargetBlocks() > 0)
    destination = goals.blocksObject;
  else if (goals.ingrObject)
    destination = goals.ingrObject->Find(i == 0 ? "Ingr1" : "Ingr2");
  Vector3 start = item ? FlightPosition(item.get()) : Vector3{};
  Vector3 end = start;
  if (!WorldPositionOfUI(world, destination.get(), end)) end = start;

  const float r = Random::Range(-2.0f, 0.5f);
  const float s = Random::Range(0.4f, 0.6f);
  const std::vector<Key<float>> xCurve = {{0, start.x}, {0.4f, end.x}};
  const std::vector<Key<float>> yCurve = {{0, start.y}, {0.2f, start.y + r}, {kFlightEnd, end.y}};

  const float startTime = Time::time();
  float d = 0;
  for (;;) {
    co_await WaitForFixedUpdate();
    if (d >= kFlightEnd || !item) break;
    d = (Time::time() - startTime) * s;
    PlaceFlight(item.get(), {EvaluateCurve(xCurve, d), EvaluateCurve(yCurve, d), 0});
    item->transform().Rotate(Time::deltaTime() * 1000);
  }
  if (item) world.Destroy(item.get());
  // The counter the piece landed on gives a little bounce, where the scene animates it.
  if (destination)
    if (auto* anim = destination->GetComponent<Animator>()) anim->SetTrigger(kFlightLandedTrigger);
  if (gameStatus() == GameState::Playing && !IsIngredientFalling()) CheckWinLose();
  goals.ingredientFly(false);
}

void MergeEqualGoalSlots(LevelManager& lm) {
  auto& n = lm.level.ingrCountTarget;
  if (n[0] <= 0 || n[1] <= 0) return;
  if (lm.level.target == Target::COLLECT && lm.level.collectItems[0] == lm.level.collectItems[1]) {
    n[0] += n[1];
    n[1] = 0;
    lm.level.collectItems[1] = CollectItems::None;
  } else if (lm.level.target == Target::INGREDIENT && lm.level.ingrTarget[0] == lm.level.ingrTarget[1]) {
    n[0] += n[1];
    n[1] = 0;
    lm.level.ingrTarget[1] = Ingredients::None;
  }
}

void InitTargets(LevelManager& lm, const GoalPanels& panels) {
  GameObject* ingr = panels.ingr;
  GameObject* blocks = panels.blocks;
  GameObject* score = panels.score;
  GameObject* ingr1 = ingr ? ingr->Find("Ingr1") : nullptr;
  GameObject* ingr2 = ingr ? ingr->Find("Ingr2") : nullptr;

  Show(ingr, false);
  Show(blocks, false);
  Show(score, false);
  Show(ingr1, true);
  Show(ingr2, true);
  SetX(ingr1, panels.ingr1X);
  SetX(ingr2, panels.ingr2X);

  auto& n = lm.level.ingrCountTarget;
  if (n[0] == 0 && n[1] == 0) Show(ingr, false);
  if (n[0] > 0 || n[1] > 0) {
    Show(blocks, false);
    Show(ingr, true);
    MergeEqualGoalSlots(lm);
    if (lm.level.target == Target::COLLECT) {
      SetPicture(ingr1, lm.goals.ingrediendSprites, static_cast<int>(lm.level.collectItems[0]) + 2);
      SetPicture(ingr2, lm.goals.ingrediendSprites, static_cast<int>(lm.level.collectItems[1]) + 2);
    } else if (lm.level.target == Target::INGREDIENT) {
      SetPicture(ingr1, lm.goals.ingrediendSprites, static_cast<int>(lm.level.ingrTarget[0]));
      SetPicture(ingr2, lm.goals.ingrediendSprites, static_cast<int>(lm.level.ingrTarget[1]));
    }
    if (n[0] == 0 && n[1] > 0) {
      Show(ingr1, false);
      SetX(ingr2, 0);
    } else if (n[0] > 0 && n[1] == 0) {
      Show(ingr2, false);
      SetX(ingr1, 0);
    }
  }

  if (lm.level.TargetBlocks() >= 1) {
    Show(blocks, true);
  } else if (n[0] == 0 && n[1] == 0) {
    Show(ingr, false);
    Show(blocks, false);
    Show(score, true);
  }
}

void LevelManager::InitTargets() {
  bg::InitTargets(*this,
                  {goals.ingrObject.get(), goals.blocksObject.get(), goals.scoreTargetObject.get(), kIngr1X, kIngr2X});
}

Routine LevelManager::TimeTick() {
  // Starting a countdown retires any other: each one runs only while it is the latest.
  const int run = ++timeTickRun_;
  ticking_ = 0;
  tickWaiting_ = false;
  for (;;) {
    if (run != timeTickRun_) co_return;
    if (gameStatus() == GameState::Playing && level.limitType == LIMIT::TIME) {
      --level.Limit;
      if (IsAllItemsFallDown()) CheckWinLose();
    }
    if (gameStatus() == GameState::Map) co_return;
    tickWaiting_ = true;
    co_await WaitUntilFrameByFrame([this, run] {
      if (run != timeTickRun_) return true;
      if (TickRuns()) ticking_ += Time::deltaTime();
      return ticking_ >= 1 - kTickSlack;
    });
    if (run != timeTickRun_) co_return;
    tickWaiting_ = false;
    ticking_ = std::max(0.0, ticking_ - 1);
  }
}

// The seconds a player spends in a shop over the board are not the level's: what they buy there
// (more time) must still be there to use when they come back.
bool LevelManager::TickRuns() const { return !ShopOpen(); }

GoalProgress LevelManager::goalProgress() const {
  GoalProgress g;
  g.target = level.target;
  g.limit = level.Limit;
  g.score = Score;
  g.star1 = level.star1;
  g.blocksLeft = level.TargetBlocks();
  g.slotsLeft = level.ingrCountTarget;
  return g;
}

void LevelManager::CheckWinLose() {
  const LevelEnd end = DecideEnd(goalProgress());
  if (level.Limit > 0) {
    if (end == LevelEnd::Won) gameStatus(GameState::PreWinAnimations);
    return;
  }
  level.Limit = 0;
  gameStatus(end == LevelEnd::Won ? GameState::PreWinAnimations : GameState::PreFailed);
}

}  // namespace bg
