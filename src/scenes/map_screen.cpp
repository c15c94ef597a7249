// What the map state shows until the level map exists: the shipped levels as a scrolling path of
// buttons, three to a row, each with its stored stars, under a bar with the lives and gems.
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "progress/lifes_add_counter.h"
#include "ui/counter.h"
#include "ui/level_button.h"

namespace bg::Scenes {
namespace {

using UiKit::Image;
using UiKit::Label;

constexpr int kColumns = 3;
constexpr float kColumnStep = 150;
constexpr float kRowStep = 165;
constexpr float kFirstRowY = 250;  // centre of the first row, in the list's units
constexpr float kButtonSize = 116;
constexpr float kHeaderBottom = 372;

void LevelButton(GameObject* content, int number) {
  const int row = (number - 1) / kColumns;
  int col = (number - 1) % kColumns;
  if (row % 2 == 1) col = kColumns - 1 - col;  // the path turns back on every other row
  const Vector2 pos{(col - (kColumns - 1) / 2.0f) * kColumnStep, kFirstRowY - row * kRowStep};

  UIImage* im = Image(content, "Level" + std::to_string(number), Art::LevelButtonSprite(Art::LevelButtonState::Open), pos,
                      {kButtonSize, kButtonSize});
  im->preserveAspect = true;
  GameObject* g = im->gameObject();
  auto* level = g->AddComponent<Level>();
  level->number = number;
  level->lockedSprite = Art::LevelButtonSprite(Art::LevelButtonState::Locked);
  level->openSprite = Art::LevelButtonSprite(Art::LevelButtonState::Open);
  level->currentSprite = Art::LevelButtonSprite(Art::LevelButtonState::Current);

  Text* label = Label(g, "Number", "", {0, 4}, {90, 60}, 40, Color::white());
  label->style.outline = 3;
  label->style.outlineColor = UiKit::kOutline;
  level->label = label;
  UIImage* lock = Image(g, "Lock", Art::IconSprite(Art::Icon::Lock), {0, 2}, {58, 58});
  lock->preserveAspect = true;
  lock->raycastTarget = false;
  level->lockimage = lock->gameObject();

  const float starY = -kButtonSize / 2 - 6;
  for (int k = 1; k <= 3; ++k) {
    const Vector2 at{(k - 2) * 32.0f, starY + (k == 2 ? -6.0f : 0.0f)};
    Image(g, "Slot" + std::to_string(k), Art::StarSprite(false), at, {34, 34})->raycastTarget = false;
    UIImage* star = Image(g, "Star" + std::to_string(k), Art::StarSprite(true), at, {36, 36});
    star->raycastTarget = false;
    star->gameObject()->SetActive(false);
  }

  auto* b = g->AddComponent<Button>();
  Ref<Level> tap = level;
  b->onClick.Subscribe([tap] {
    if (tap) tap->SelectLevel();
  });
}

// A pill with an icon and a counter (lives, gems).
void Pill(GameObject* parent, const std::string& name, Art::Icon icon, const std::string& counter, Vector2 pos) {
  GameObject* pill = Image(parent, name, Art::CounterPillSprite(), pos, {130, 48}, true)->gameObject();
  Image(pill, "Icon", Art::IconSprite(icon), {-43, 1}, {42, 42})->preserveAspect = true;
  Text* t = Label(pill, counter, "", {16, 1}, {80, 40}, 26, Color::white());
  t->style.outline = 2;
  t->gameObject()->AddComponent<Counter_>();
}

}  // namespace

void BuildMapScreen(GameObject* canvas, LevelManager* lm) {
  World* w = World::Current();
  const Vector2 screen{static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight)};
  GameObject* map = UiKit::Element(canvas, "LevelsMap", {0, 0}, screen);
  Image(map, "Background", Art::MapBackgroundSprite(), {0, 0}, screen)->raycastTarget = false;

  GameObject* content = UiKit::Element(map, "Content", {0, 0}, {screen.x, screen.y});
  const int levels = lm->getLastLevelIndex();
  for (int n = 1; n <= levels; ++n) LevelButton(content, n);

  // The bar is built after the list, so rows scrolled up pass under it.
  GameObject* bar = Image(map, "TopBar", Art::CounterPillSprite(), {0, 426}, {screen.x + 20, 112}, true)->gameObject();
  bar->GetComponent<UIImage>()->color = Color(0.35f, 0.1f, 0.3f, 0.92f);
  UIImage* ribbon = Image(bar, "Ribbon", Art::RibbonSprite(), {0, 4}, {250, 70}, true);
  ribbon->raycastTarget = false;
  Label(ribbon->gameObject(), "Title", "Levels", {0, 4}, {210, 52}, 32, Color::white(), true)->style.outline = 2;
  Pill(bar, "LifesPill", Art::Icon::Heart, "Lifes", {-186, 2});
  // Time to the next life under the lives; the clock itself runs on in levels too, so it lives
  // beside the map rather than on it.
  Text* next = Label(bar, "LifeTimer", "", {-186, -40}, {130, 26}, 19, Color::white());
  next->style.outline = 1.5f;
  GameObject* clock = NewGameObject("LifeCounter", canvas);
  clock->AddComponent<LIFESAddCounter>()->text = next;
  Pill(bar, "GemsPill", Art::Icon::Gem, "Gems", {186, 2});

  auto* list = map->AddComponent<LevelList>();
  list->content = content;
  const int rows = (levels + kColumns - 1) / kColumns;
  list->viewTop = kHeaderBottom;
  list->viewBottom = -screen.y / 2;
  list->contentHeight = kHeaderBottom - (kFirstRowY - (rows - 1) * kRowStep - kRowStep / 2);

  map->SetActive(false);  // the map state shows it
  lm->LevelsMap = map;
}

}  // namespace bg::Scenes
