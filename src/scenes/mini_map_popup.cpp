// The mini-map window under "CanvasGlobal": the ten levels of one group laid out as a little
// winding road of level buttons (three, four, three), each with its number, stars, lock and goal.
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/animation_manager.h"
#include "ui/level_button.h"
#include "ui/mini_map.h"

namespace bg::Scenes {
namespace {

using UiKit::Image;
using UiKit::Label;

constexpr float kButtonSize = 104;

// Where the i-th level of a group sits: rows of three, four and three, the middle row running
// back the other way so the levels follow one another like a road.
Vector2 PlaceOf(int i) {
  if (i < 3) return {(i - 1) * 132.0f, 150};
  if (i < 7) return {(1.5f - (i - 3)) * 108.0f, -8};
  return {(i - 8) * 132.0f, -166};
}

LevelButton* BuildLevelButton(GameObject* panel, int i) {
  const Vector2 at = PlaceOf(i);
  UIImage* face = Image(panel, "Level" + std::to_string(i + 1), Art::LevelButtonSprite(Art::LevelButtonState::Open), at,
                        {kButtonSize, kButtonSize});
  face->preserveAspect = true;
  GameObject* g = face->gameObject();
  auto* level = g->AddComponent<LevelButton>();
  level->ButtonImage = face;
  level->lockedSprite = Art::LevelButtonSprite(Art::LevelButtonState::Locked);
  level->openSprite = Art::LevelButtonSprite(Art::LevelButtonState::Current);
  level->completedSprite = Art::LevelButtonSprite(Art::LevelButtonState::Open);
  for (int k = 0; k < Art::kGoalKinds; ++k) level->Targets.push_back(Art::GoalIconSprite(k));

  Text* number = Label(g, "Number", "", {0, 4}, {80, 56}, 36, Color::white());
  number->style.outline = 3;
  number->style.outlineColor = UiKit::kOutline;
  level->NumberText = number;
  // The locked face, with its padlock, stands where the number would (LevelButton hides it).
  UIImage* lock =
      Image(g, "Locked", Art::LevelButtonSprite(Art::LevelButtonState::Locked), {0, 0}, {kButtonSize, kButtonSize});
  lock->preserveAspect = true;
  lock->raycastTarget = false;
  level->Locked = lock->gameObject();

  UIImage* goal = Image(g, "Target", Art::GoalIconSprite(0), {38, 36}, {40, 40});
  goal->preserveAspect = true;
  goal->raycastTarget = false;
  level->TargetImage = goal;

  const float starY = -kButtonSize / 2 - 4;
  Ref<GameObject>* stars[3] = {&level->Star1, &level->Star2, &level->Star3};
  for (int k = 1; k <= 3; ++k) {
    const Vector2 s{(k - 2) * 30.0f, starY + (k == 2 ? -5.0f : 0.0f)};
    Image(g, "Slot" + std::to_string(k), Art::StarSprite(false), s, {32, 32})->raycastTarget = false;
    UIImage* star = Image(g, "Star" + std::to_string(k), Art::StarSprite(true), s, {34, 34});
    star->raycastTarget = false;
    *stars[k - 1] = star->gameObject();
  }

  auto* button = g->AddComponent<Button>();
  Ref<LevelButton> tap = level;
  button->onClick.Subscribe([tap] {
    if (tap) tap->OnClick();
  });
  return level;
}

}  // namespace

MiniMap* BuildMiniMap(GameObject* canvasGlobal) {
  GameObject* window = PopupKit::Window(canvasGlobal, "MiniMap", PopupKit::WindowAnimations());
  const Vector2 size{480, 560};
  GameObject* panel = UiKit::Panel(window, "Image", {0, 0}, size, "");
  UIImage* ribbon = Image(panel, "Ribbon", Art::RibbonSprite(), {0, size.y / 2 - 8}, {330, 76}, true);
  ribbon->raycastTarget = false;
  Label(ribbon->gameObject(), "Caption", "Grove", {-40, 4}, {170, 48}, 30, Color::white(), true,
        TextAnchor::MiddleRight)
      ->style.outline = 2;
  Text* number =
      Label(ribbon->gameObject(), "Number", "", {92, 4}, {70, 52}, 34, Color::white(), false, TextAnchor::MiddleLeft);
  number->style.outline = 2.5f;

  // A faint road behind the buttons.
  for (int i = 0; i + 1 < 10; ++i) {
    const Vector2 a = PlaceOf(i), b = PlaceOf(i + 1);
    for (int d = 1; d <= 3; ++d) {
      const float t = d / 4.0f;
      UIImage* dot = Image(panel, "Dot", nullptr, a + (b - a) * t, {10, 10});
      dot->sprite = Art::IconSprite(Art::Icon::Coin);
      dot->color = Color(0.75f, 0.45f, 0.6f, 0.45f);
      dot->raycastTarget = false;
    }
  }

  auto* control = NewGameObject("MiniMapControl")->AddComponent<MiniMap>();
  control->popup = window;
  control->Number = number;
  for (int i = 0; i < 10; ++i) control->LevelButtons.push_back(BuildLevelButton(panel, i));

  Ref<AnimationManager> am = PopupKit::ManagerOf(window);
  UiKit::IconButton(panel, "Close", Art::UiIcon::Close, {size.x / 2 - 26, size.y / 2 - 22}, 66, [am] {
    if (am) am->CloseMenu();
  });
  return control;
}

}  // namespace bg::Scenes
