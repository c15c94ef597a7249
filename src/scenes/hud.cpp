// The level screen's interface under "Canvas": lives, gems, level number and pause along the top;
// a card with the moves or time left, the score with its star bar, and the goal panel; the boost
// bar along the bottom. Also the floating score number's template and the layer above the
// interface on which collected pieces fly to the goal panel.
#include <memory>
#include <string>

#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "progress/boost_icon.h"
#include "scenes/boost_button.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/counter.h"
#include "ui/goal_tick.h"
#include "ui/level_hud_switch.h"
#include "ui/pause_button.h"
#include "ui/progress_bar.h"
#include "ui/score_bounce.h"

namespace bg::Scenes {
namespace {

using UiKit::Image;
using UiKit::Label;

constexpr Color kCaption{0.55f, 0.16f, 0.40f, 1};
constexpr Color kValueDark = UiKit::kTextDark;

// A lit star of the star bar, or a goal's tick, popping in as it is shown.
AnimClipPtr HudPopClip() {
  static const AnimClipPtr clip = ClipBuilder()
                                      .Scale({{0, {0.2f, 0.2f}}, {0.18f, {1.35f, 1.35f}}, {0.32f, {1, 1}}})
                                      .Rotation({{0, -40}, {0.32f, 0}})
                                      .Build();
  return clip;
}

// A quick swell and settle, for a label whose value just changed or a goal icon that a piece
// landed on.
AnimClipPtr BounceClip() {
  static const AnimClipPtr clip = ClipBuilder().Scale({{0, {1, 1}}, {0.08f, {1.15f, 1.15f}}, {0.22f, {1, 1}}}).Build();
  return clip;
}

Text* CounterLabel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, float fontSize, Color color,
                   TextAnchor anchor = TextAnchor::MiddleCenter) {
  Text* t = Label(parent, name, "", pos, size, fontSize, color, false, anchor);
  t->gameObject()->AddComponent<Counter_>();
  return t;
}

// A dark pill with an icon on its left and a counter.
void Pill(GameObject* parent, const std::string& name, Art::Icon icon, const std::string& counter, Vector2 pos,
          float width) {
  GameObject* pill = Image(parent, name, Art::CounterPillSprite(), pos, {width, 46}, true)->gameObject();
  Image(pill, "Icon", Art::IconSprite(icon), {-width / 2 + 22, 1}, {40, 40})->preserveAspect = true;
  Text* t = CounterLabel(pill, counter, {14, 1}, {width - 50, 40}, 25, Color::white());
  t->style.outline = 2;
}

void BuildTopBar(GameObject* hud) {
  Pill(hud, "LifesPill", Art::Icon::Heart, "Lifes", {-200, 450}, 116);
  Pill(hud, "GemsPill", Art::Icon::Gem, "Gems", {-66, 450}, 132);

  // The caption ends and the number starts a little either side of the ribbon's middle, so a
  // long caption in another language shrinks instead of running into the number.
  GameObject* badge = Image(hud, "LevelBadge", Art::RibbonSprite(), {92, 452}, {204, 58}, true)->gameObject();
  Label(badge, "LevelCaption", "Level", {-38, 4}, {76, 36}, 21, Color::white(), true, TextAnchor::MiddleRight)
      ->style.outline = 2;
  Text* number = CounterLabel(badge, "Level", {38, 4}, {56, 40}, 27, Color::white(), TextAnchor::MiddleLeft);
  number->style.outline = 2.5f;

  UiKit::IconButton(hud, "Pause", Art::UiIcon::Pause, {234, 450}, 60, PauseGame);
}

void BuildLimit(GameObject* card) {
  GameObject* col = UiKit::Element(card, "LimitPanel", {-190, 0}, {116, 130});
  Text* kind = Label(col, "MovesLabel", "Moves", {0, 44}, {112, 26}, 19, kCaption, false);
  kind->gameObject()->AddComponent<MovesLabel>();
  Image(col, "LimitBack", Art::CounterPillSprite(), {0, -6}, {112, 74}, true);
  // A time limit is drawn at 0.68 of this size, so "10:00" still fits the pill.
  Text* limit = CounterLabel(col, "Limit", {0, -6}, {150, 70}, 50, Counter_::kNormalText);
  limit->style.outline = 3.5f;
  limit->style.outlineColor = Counter_::kNormalOutline;
}

void BuildScore(GameObject* card, LevelManager* lm) {
  GameObject* col = UiKit::Element(card, "ScorePanel", {-44, 0}, {180, 130});
  Label(col, "ScoreCaption", "Score", {0, 46}, {176, 26}, 19, kCaption, true);
  Text* score = CounterLabel(col, "Score", {0, 19}, {176, 38}, 34, kValueDark);
  score->style.outline = 0;
  score->gameObject()->AddComponent<Animator>();
  score->gameObject()->AddComponent<ScoreBounce>()->clip = BounceClip();

  GameObject* frame = Image(col, "ScoreBar", Art::ScoreBarFrameSprite(), {-6, -8}, {166, 26}, true)->gameObject();
  UIImage* fill = Image(frame, "Fill", Art::ScoreBarFillSprite(), {0, 0}, {154, 15});
  fill->type = UIImage::Type::Filled;
  fill->fillAmount = 0;
  auto* bar = fill->gameObject()->AddComponent<ProgressBarScript>();
  bar->slider = fill;
  Ref<GameObject>* lit[3] = {&lm->goals.star1Anim, &lm->goals.star2Anim, &lm->goals.star3Anim};
  for (int k = 0; k < 3; ++k) {
    GameObject* marker =
        Image(fill->gameObject(), "Star" + std::to_string(k + 1), Art::StarSprite(false), {77, 1}, {30, 30})
            ->gameObject();
    marker->GetComponent<UIImage>()->preserveAspect = true;
    UIImage* on = Image(marker, "Star", Art::StarSprite(true), {0, 0}, {34, 34});
    on->preserveAspect = true;
    PopupKit::AddPopIn(on->gameObject(), HudPopClip());
    on->gameObject()->SetActive(false);
    bar->stars.push_back(marker);
    *lit[k] = on->gameObject();
  }

  // The best score sits close under the bar, well inside the card's frame, which cut its foot off lower down.
  Text* best = CounterLabel(col, "BestScore", {0, -30}, {176, 20}, 15, kCaption);
  best->style.outline = 0;
}

// One goal picture with its count beside it, in a box `countWidth` wide starting at its right edge.
GameObject* GoalIcon(GameObject* parent, const std::string& name, SpritePtr sprite, Vector2 pos,
                     const std::string& counter, GoalTick::Goal goal, float countWidth = 72) {
  UIImage* icon = Image(parent, name, std::move(sprite), pos, {66, 66});
  icon->preserveAspect = true;
  // The level controller triggers "Collected" as a collected piece lands on the icon.
  static const AnimatorControllerPtr landed = [] {
    auto c = std::make_shared<AnimatorController>();
    c->triggers["Collected"] = BounceClip();
    return c;
  }();
  icon->gameObject()->AddComponent<Animator>()->controller = landed;
  Text* t = CounterLabel(icon->gameObject(), counter, {30 + countWidth / 2, -2}, {countWidth, 48}, 38, kValueDark,
                         TextAnchor::MiddleLeft);
  t->style.outline = 2.5f;
  t->style.outlineColor = Color::white();

  UIImage* tick = Image(icon->gameObject(), "Done", Art::IconSprite(Art::Icon::Check), {-24, -20}, {46, 46});
  tick->preserveAspect = true;
  tick->raycastTarget = false;
  PopupKit::AddPopIn(tick->gameObject(), HudPopClip());
  tick->gameObject()->SetActive(false);
  auto* watch = icon->gameObject()->AddComponent<GoalTick>();
  watch->goal = goal;
  watch->tick = tick->gameObject();
  return icon->gameObject();
}

void BuildGoals(GameObject* card, LevelManager* lm) {
  GameObject* col = UiKit::Element(card, "GoalPanel", {144, 0}, {200, 130});
  Label(col, "GoalCaption", "Target", {0, 44}, {196, 26}, 19, kCaption, true);

  // The goal slots keep their places in the panel's own units; the panel is drawn smaller, and
  // moved right a little because each slot's count stands to the right of its picture.
  GameObject* goals = UiKit::Element(col, "Goals", {10, -4}, {260, 70});
  goals->transform().localScale = {0.72f, 0.72f, 1};

  GameObject* ingr = UiKit::Element(goals, "ingrObject", {0, 0}, {260, 70});
  GoalIcon(ingr, "Ingr1", Art::PieceSprite(0), {-105.2f, 0}, "TargetIngr1", GoalTick::Goal::Slot1);
  GoalIcon(ingr, "Ingr2", Art::PieceSprite(1), {33.5f, 0}, "TargetIngr2", GoalTick::Goal::Slot2);
  GameObject* blocks = UiKit::Element(goals, "blocksObject", {0, 0}, {260, 70});
  GoalIcon(blocks, "Jelly", Art::GoalIconSprite(3), {-38, 0}, "TargetBlocks", GoalTick::Goal::Jelly);
  GameObject* score = UiKit::Element(goals, "scoreTargetObject", {0, 0}, {260, 70});
  GoalIcon(score, "ScoreGoal", Art::GoalIconSprite(0), {-56, 0}, "TargetScore", GoalTick::Goal::Score, 130);
  lm->goals.ingrObject = ingr;
  lm->goals.blocksObject = blocks;
  lm->goals.scoreTargetObject = score;
}

void BuildBoostBar(GameObject* hud, LevelManager* lm) {
  GameObject* tray = Image(hud, "BoostBar", Art::CounterPillSprite(), {0, -410}, {470, 104}, true)->gameObject();
  // Extra moves and extra time share the first place: a level shows the one its limit needs.
  const struct {
    BoostType type;
    float x;
  } kSlots[] = {{BoostType::ExtraMoves, -171},
                {BoostType::ExtraTime, -171},
                {BoostType::Bomb, -57},
                {BoostType::Hand, 57},
                {BoostType::Random_color, 171}};
  lm->boosts.InGameBoosts.clear();
  for (const auto& slot : kSlots)
    lm->boosts.InGameBoosts.emplace_back(BoostButton(tray, ToString(slot.type), slot.type, {slot.x, 4}, 88));
}

// A floating number on the world-space score layer: it pops up, rises and fades within `life`.
GameObject* ScoreNumber(const char* name, double life, Color outline) {
  GameObject* g = NewGameObject(name);
  // World units: the number sits among the pieces on the world-space score layer.
  g->AddComponent<RectTransform>()->size = {3.0f, 1.0f};
  auto* t = g->AddComponent<Text>();
  t->style.size = 0.72f;
  t->style.outline = 0.07f;
  t->style.outlineColor = outline;
  t->style.shrinkToFit = false;
  auto* anim = g->AddComponent<Animator>();
  auto c = std::make_shared<AnimatorController>();
  const float end = static_cast<float>(life);
  c->entry = ClipBuilder()
                 .Offset({{0, {0, 0, 0}}, {end, {0, 0.55f, 0}}})
                 .Scale({{0, {0.55f, 0.55f}}, {0.1f, {1.15f, 1.15f}}, {0.18f, {1, 1}}})
                 .Tint({{0, {1, 1, 1, 1}}, {end * 0.66f, {1, 1, 1, 1}}, {end, {1, 1, 1, 0.2f}}})
                 .Build();
  anim->controller = c;
  return g;
}

void RegisterPopupScore(World& world) {
  world.RegisterPrefab("Prefabs/PopupScore",
                       [] { return ScoreNumber("PopupScore", 0.3, Color(0.25f, 0.05f, 0.2f, 1)); });
  // A move's total: gold, and long enough to be read.
  world.RegisterPrefab("Prefabs/MoveScore", [] {
    GameObject* g = ScoreNumber("MoveScore", 0.9, Color(0.45f, 0.15f, 0.0f, 1));
    g->GetComponent<Text>()->color = Color(1, 0.86f, 0.3f, 1);
    return g;
  });
}

}  // namespace

void BuildHud(GameObject* canvas, LevelManager* lm) {
  World* world = World::Current();
  RegisterPopupScore(*world);

  lm->goals.ingrediendSprites.assign(9, nullptr);
  lm->goals.ingrediendSprites[1] = Art::IngredientSprite(0);
  lm->goals.ingrediendSprites[2] = Art::IngredientSprite(1);
  for (int c = 0; c < Art::kPieceColors; ++c) lm->goals.ingrediendSprites[3 + c] = Art::PieceSprite(c);

  GameObject* hud = UiKit::Element(canvas, "HUD", {0, 0},
                                   {static_cast<float>(world->screenWidth), static_cast<float>(world->screenHeight)});
  BuildTopBar(hud);
  GameObject* card = Image(hud, "Card", Art::PanelSprite(), {0, 344}, {536, 150}, true)->gameObject();
  BuildLimit(card);
  BuildScore(card, lm);
  BuildGoals(card, lm);
  // The goal in words, between the board and the boost bar.
  Text* sentence = CounterLabel(hud, "TargetDescription1", {0, -326}, {500, 34}, 21, Color(1, 0.93f, 0.97f, 1));
  sentence->style.outline = 2;
  sentence->style.outlineColor = Color(0.3f, 0.04f, 0.22f, 0.9f);
  BuildBoostBar(hud, lm);
  hud->SetActive(false);

  // Collected pieces fly to the goal panel above the interface and below the popups.
  GameObject* flights = NewGameObject("CanvasFlights");
  auto* flightLayer = flights->AddComponent<Canvas>();
  flightLayer->sortingOrder = canvas->GetComponent<Canvas>()->sortingOrder + 1;
  flightLayer->raycasterEnabled = false;

  GameObject* sw = NewGameObject("HudSwitch", canvas);
  auto* hudSwitch = sw->AddComponent<LevelHudSwitch>();
  hudSwitch->hud = hud;
  hudSwitch->flights = flights;
}

}  // namespace bg::Scenes
