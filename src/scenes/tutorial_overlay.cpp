// The first-move lesson's overlay on the level screen: a veil over the board that the lesson's
// pieces are lifted above, the pointing hand, and the line that says what to do.
#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/tutorial_manager.h"

namespace bg::Scenes {

namespace {
constexpr int kDarkeningOrder = TutorialManager::kLiftedCellOrder - 1;
constexpr float kHandScale = 0.62f;
}  // namespace

void BuildFirstMoveTutorial(GameObject* level) {
  GameObject* overlay = NewGameObject("FirstMoveTutorial", level);

  GameObject* dark = NewGameObject("Darkening", overlay);
  auto* veil = dark->AddComponent<SpriteRenderer>();
  veil->sprite = Art::VeilSprite();
  veil->color = Color(0.04f, 0.0f, 0.06f, 0.62f);
  veil->size = {40, 40};  // past every edge of the level screen
  veil->sortingOrder = kDarkeningOrder;

  GameObject* hand = NewGameObject("Hand", overlay);
  hand->transform().localScale = {kHandScale, kHandScale, 1};
  auto* handSprite = hand->AddComponent<SpriteRenderer>();
  handSprite->sprite = Art::PointingHandSprite();
  handSprite->sortingLayerName = "Effects";
  handSprite->sortingOrder = 20;
  auto* handTutorial = hand->AddComponent<HandTutorial>();

  // Between the level's interface and the windows over it.
  GameObject* canvas = SceneKit::MakeCanvas("TutorialCanvas", 25);
  canvas->SetParent(overlay);
  // Between level 1's board and the goal line under it; three lines in Russian and Spanish.
  Text* text = UiKit::Label(canvas, "Text", "TutorialFirstMove", {0, -243}, {470, 114}, 28, Color::white(), true);
  text->style.wrap = true;
  text->style.outline = 2.5f;

  auto* manager = NewGameObject("TutorialManager")->AddComponent<TutorialManager>();
  manager->tutorial = overlay;
  manager->text = text->gameObject();
  manager->canvas = canvas;
  handTutorial->tutorialManager = manager;
  overlay->SetActive(false);
}

}  // namespace bg::Scenes
