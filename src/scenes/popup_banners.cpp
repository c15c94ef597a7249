// The banners over the board under "Canvas": the goal banner before a level, the bonus label and
// the completion banner of the win sequence, the reshuffle notice and the praise words after long
// chains, none of which takes a touch, so the level's own buttons stay reachable beneath them; and
// the game-over window.
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/animation_manager.h"
#include "ui/counter.h"
#include "ui/preplay.h"

namespace bg::Scenes {
namespace {

using UiKit::Image;
using UiKit::Label;

void NoTouches(GameObject* g) {
  for (auto* gr : g->GetComponentsInChildren<Graphic>(true)) gr->raycastTarget = false;
}

// The box leaves room for the word's pop (to 1.18 of its size), so a long phrase stays on the
// screen at its largest.
Text* BigWord(GameObject* parent, const std::string& name, const std::string& key, Vector2 pos, float size) {
  Text* t = Label(parent, name, key, pos, {440, size * 1.4f}, size, Color(1, 0.96f, 0.5f, 1), true);
  t->style.outline = size * 0.09f;
  t->style.outlineColor = Color(0.55f, 0.08f, 0.35f, 1);
  return t;
}

// A goal picture with its count to the right, as the HUD's goal panel shows it.
GameObject* GoalSlot(GameObject* parent, const std::string& name, SpritePtr sprite, float x,
                     const std::string& counter) {
  UIImage* icon = Image(parent, name, std::move(sprite), {x, 0}, {62, 62});
  icon->preserveAspect = true;
  Text* n =
      Label(icon->gameObject(), counter, "", {62, -4}, {64, 40}, 28, Color::white(), false, TextAnchor::MiddleLeft);
  n->style.outline = 2.5f;
  n->style.outlineColor = UiKit::kOutline;
  n->gameObject()->AddComponent<Counter_>();
  return icon->gameObject();
}

// The goal of the level, shown while the board slides in; PrePlay picks the goal objects to show.
void BuildGoalBanner(GameObject* canvas) {
  GameObject* w = PopupKit::Window(canvas, "PrePlay", PopupKit::GoalBannerAnimations(), false);
  GameObject* band = Image(w, "Band", Art::PanelSprite(), {0, 40}, {520, 250}, true)->gameObject();
  UIImage* ribbon = Image(band, "Ribbon", Art::RibbonSprite(), {0, 112}, {300, 70}, true);
  Label(ribbon->gameObject(), "Caption", "Target", {0, 4}, {260, 50}, 30, Color::white(), true)->style.outline = 2;
  Text* sentence = Label(band, "TargetDescription1", "", {0, 36}, {470, 44}, 27, UiKit::kTextDark);
  sentence->style.outline = 0;
  sentence->gameObject()->AddComponent<Counter_>();

  GameObject* goals = UiKit::Element(band, "Goals", {0, -48}, {300, 80});
  GameObject* ingr = UiKit::Element(goals, "ingrObject", {0, 0}, {300, 80});
  GoalSlot(ingr, "Ingr1", Art::PieceSprite(0), PrePlay::kIngr1X, "TargetIngr1");
  GoalSlot(ingr, "Ingr2", Art::PieceSprite(1), PrePlay::kIngr2X, "TargetIngr2");
  GameObject* blocks = UiKit::Element(goals, "blocksObject", {0, 0}, {300, 80});
  GoalSlot(blocks, "Jelly", Art::GoalIconSprite(3), -30, "TargetBlocks");
  GameObject* score = UiKit::Element(goals, "scoreTargetObject", {0, 0}, {300, 80});
  GoalSlot(score, "Trophy", Art::GoalIconSprite(0), -52, "TargetScore")
      ->Find("TargetScore")
      ->GetComponent<RectTransform>()
      ->size = {120, 40};

  auto* preplay = w->AddComponent<PrePlay>();
  preplay->ingrObject = ingr;
  preplay->blocksObject = blocks;
  preplay->scoreTargetObject = score;
  NoTouches(w);
}

// A short word that shows itself, pops and goes.
GameObject* Word(GameObject* canvas, const std::string& name, const std::string& key, float seconds, float size,
                 float y) {
  GameObject* w = PopupKit::Window(canvas, name, PopupKit::WordAnimations(seconds), false);
  BigWord(w, "Text", key, {0, y}, size);
  PopupKit::ManagerOf(w)->PlayOnEnable = false;
  NoTouches(w);
  return w;
}

// The win banner: the level is done, the bonus is spent, stars are counted next.
void BuildCompleteBanner(GameObject* canvas) {
  GameObject* w = PopupKit::Window(canvas, "PreCompleteBanner", PopupKit::WordAnimations(3.2f), false);
  GameObject* band = Image(w, "Band", Art::RibbonSprite(), {0, 60}, {520, 120}, true)->gameObject();
  Label(band, "Text", "Complete", {0, 6}, {440, 80}, 44, Color::white(), true)->style.outline = 3;
  for (int k = 0; k < 3; ++k) {
    UIImage* s = Image(w, "Spark" + std::to_string(k + 1), Art::StarSprite(true),
                       {-110.0f + 110 * k, 160 + (k == 1 ? 24.0f : 0)},
                       {k == 1 ? 86.0f : 66.0f, k == 1 ? 86.0f : 66.0f});
    s->preserveAspect = true;
    PopupKit::AddPopIn(s->gameObject(), PopupKit::StarPopClip());
  }
  NoTouches(w);
}

// The end of a level that cannot go on: a sad word on a ribbon over a veil, put away with "Ok".
void BuildGameOver(GameObject* canvas) {
  GameObject* w = PopupKit::Window(canvas, "MenuGameOver", PopupKit::WindowAnimations());
  GameObject* band = Image(w, "Image", Art::RibbonSprite(), {0, 60}, {500, 130}, true)->gameObject();
  BigWord(band, "Text", "GameOver", {0, 8}, 56);
  UIImage* broken = Image(w, "Cross", Art::IconSprite(Art::Icon::Cross), {0, 190}, {110, 110});
  broken->preserveAspect = true;
  broken->raycastTarget = false;
  Ref<AnimationManager> am = PopupKit::ManagerOf(w);
  UiKit::TextButton(w, "Ok", "Ok", Art::ButtonColor::Green, {0, -90}, {220, 80}, [am] {
    if (am) am->CloseMenu();
  });
}

}  // namespace

void BuildBanners(GameObject* canvas, LevelManager* lm) {
  BuildGoalBanner(canvas);
  Word(canvas, "CompleteLabel", "BonusTime", 1.6f, 54, 120);
  BuildCompleteBanner(canvas);
  // The sentence is long in every language: it takes up to three lines at its size rather than one
  // at half of it.
  GameObject* shuffle = Word(canvas, "NoMoreMatches", "NoMoreMatches", 1.8f, 34, 0);
  if (GameObject* text = shuffle->Find("Text")) {
    text->GetComponent<Text>()->style.wrap = true;
    text->GetComponent<RectTransform>()->size = {440, 34 * 4.2f};
  }
  BuildGameOver(canvas);
  static const char* const kPraise[] = {"Good", "Great", "Excellent", "Sweet", "Delicious"};
  lm->resolution.gratzWords.clear();
  int n = 0;
  for (const char* key : kPraise)
    lm->resolution.gratzWords.push_back(Word(canvas, "gratzWord" + std::to_string(++n), key, 1.1f, 60, 60));
}

}  // namespace bg::Scenes
