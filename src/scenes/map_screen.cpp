// The level map of the game scene: the grove picture in the world, a stone for every level on its
// road, a sign for every group of ten levels, the character, the camera that scrolls over it all,
// and the bar with the lives and gems above it. Everything stands where the grove's layout puts it.
#include <algorithm>
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "progress/levels_map.h"
#include "progress/lifes_add_counter.h"
#include "progress/map_camera.h"
#include "progress/map_pointer.h"
#include "progress/map_tiles.h"
#include "progress/waypoints_mover.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/counter.h"
#include "ui/map_level_button.h"
#include "ui/map_target_icon.h"
#include "ui/mini_map.h"

namespace bg::Scenes {
namespace {

using UiKit::Image;
using UiKit::Label;

constexpr float kStoneSize = 1.08f;
constexpr float kCharacterScale = 0.85f;
constexpr float kTopBarHeight = 112;  // the bar over the map, in screen pixels

// Places a sprite relative to its parent and returns the renderer, so callers can still flip it,
// change its layer or take its object. A null sprite is allowed, as the level's goal icon shows.
// The orders share one scale over the map: 1 for signs, 2 for padlocks and sign text, 3 for level
// numbers, 4 for stars and goals, 6 for the character.
SpriteRenderer* Sprite(GameObject* parent, const std::string& name, SpritePtr sprite, Vector2 at, int order,
                       Vector2 size = {}) {
  GameObject* g = NewGameObject(name, parent);
  g->transform().localPosition = {at.x, at.y, 0};
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = std::move(sprite);
  sr->sortingOrder = order;
  sr->size = size;
  return sr;
}

// Text standing in the world (sizes in world units).
Text* WorldLabel(GameObject* parent, const std::string& canvasName, const std::string& name, const std::string& text,
                 Vector2 at, Vector2 size, float fontSize, int order) {
  // The canvas sits on a holder and the text on a child of it. The caller gets the text, and
  // reaches the holder through its parent.
  GameObject* holder = NewGameObject(canvasName, parent);
  holder->transform().localPosition = {at.x, at.y, 0};
  auto* canvas = holder->AddComponent<Canvas>();
  canvas->worldSpace = true;
  canvas->sortingLayerName = "Default";
  canvas->sortingOrder = order;
  GameObject* g = NewGameObject(name, holder);
  g->AddComponent<RectTransform>()->size = size;
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->style.size = fontSize;
  // The outline grows with the letters: a 0.4 font gets 0.056.
  t->style.outline = fontSize * 0.14f;
  t->style.outlineColor = Color(0.35f, 0.05f, 0.2f, 0.9f);
  return t;
}

// The position in the list is the goal kind, so the order must stay that of GoalIconSprite.
std::vector<SpritePtr> GoalSprites() {
  std::vector<SpritePtr> out;
  for (int k = 0; k < Art::kGoalKinds; ++k) out.push_back(Art::GoalIconSprite(k));
  return out;
}

// Copying the pivot's local position works only because "Levels" and "Road" hang from the same map
// object and neither is moved; shift one of them and the stones leave the road.
void BuildLevel(GameObject* levels, int number, GameObject* pivot) {
  GameObject* g = NewGameObject("Level" + std::to_string(number), levels);
  g->transform().localPosition = pivot->transform().localPosition;
  auto* stone = g->AddComponent<SpriteRenderer>();
  stone->sprite = Art::MapSpotSprite(Art::MapSpot::Locked);
  stone->size = {kStoneSize, kStoneSize};
  auto* hit = g->AddComponent<Collider2D>();
  hit->shape = Collider2D::Shape::Circle;
  hit->radius = 0.52f;
  auto* level = g->AddComponent<MapLevel>();
  level->Number = number;
  level->PathPivot = pivot;
  level->stone = stone;
  level->lockedSprite = Art::MapSpotSprite(Art::MapSpot::Locked);
  level->openSprite = Art::MapSpotSprite(Art::MapSpot::Open);
  level->completedSprite = Art::MapSpotSprite(Art::MapSpot::Completed);

  level->lock = Sprite(g, "Lock", Art::IconSprite(Art::Icon::Lock), {0, 0.04f}, 2, {0.5f, 0.5f})->gameObject();
  Text* n = WorldLabel(g, "Label", "Number", "", {0, 0.04f}, {0.9f, 0.55f}, 0.4f, 3);
  n->gameObject()->AddComponent<MapLevelNumber>();
  // The parent is the "Label" canvas, so the level holds canvas and text as one object.
  level->number = n->gameObject()->parent();

  GameObject* stars = NewGameObject("Stars", g);
  for (int k = 1; k <= 3; ++k) {
    // The middle star stands a little higher: the three come out at (-0.34, 0.56), (0, 0.64) and
    // (0.34, 0.56).
    const Vector2 at{(k - 2) * 0.34f, 0.56f + (k == 2 ? 0.08f : 0.0f)};
    Sprite(stars, "Star" + std::to_string(k), Art::StarSprite(true), at, 4, {0.36f, 0.36f});
  }
  level->separateStars = stars;
  level->solidStars = Sprite(g, "SolidStars", Art::StarsBandSprite(3), {0, 0.6f}, 4, {0.96f, 0.4f});
  // Slot 0 holds the band for one star and slot 2 the band for three; no stars has no band.
  for (int k = 1; k <= 3; ++k) level->solidStarSprites[static_cast<size_t>(k - 1)] = Art::StarsBandSprite(k);

  // The level's goal beside its stone.
  SpriteRenderer* goal = Sprite(g, "Target", nullptr, {0.5f, -0.32f}, 4, {0.42f, 0.42f});
  goal->gameObject()->AddComponent<MapTargetIcon>()->targetSprite = GoalSprites();
}

void BuildGroupSign(GameObject* signs, int group, Vector2 foot, float roadX) {
  // The character and friends stand on the road's side of the sign: its first place (one unit up
  // from the button) is right beside the sign's foot.
  const float towardRoad = roadX >= foot.x ? 1.0f : -1.0f;
  const Vector2 at = foot + Vector2(0.75f * towardRoad, -1);
  GameObject* g = NewGameObject("MapLevelButton" + std::to_string(group), signs);
  g->transform().localPosition = {at.x, at.y, 0};
  const Vector2 picture = foot - at;

  SpriteRenderer* sign = Sprite(g, "Active", Art::GroupSignSprite(true), picture, 1);
  sign->flipX = towardRoad < 0;
  const std::string range = std::to_string(group * 10 + 1) + "-" + std::to_string(group * 10 + 10);
  Text* t =
      WorldLabel(sign->gameObject(), "Label", "Range", range, {-0.13f * towardRoad, 1.17f}, {1.1f, 0.42f}, 0.3f, 2);
  t->color = Color::FromRGB(0x4A2410);
  t->style.outline = 0;
  SpriteRenderer* stump = Sprite(g, "Inactive", Art::GroupSignSprite(false), picture, 1);
  Sprite(stump->gameObject(), "Lock", Art::IconSprite(Art::Icon::Lock), {0, 0.88f}, 2, {0.42f, 0.42f});
  // A locked group still says which levels it holds.
  Text* lockedRange = WorldLabel(stump->gameObject(), "Label", "Range", range, {0, 0.42f}, {1.1f, 0.36f}, 0.26f, 2);
  lockedRange->color = Color::FromRGB(0xF4E6D0);
  lockedRange->style.outline = 0.04f;

  auto* hit = g->AddComponent<Collider2D>();
  hit->size = {1.5f, 1.8f};
  hit->offset = picture + Vector2(0, 0.85f);
  auto* button = g->AddComponent<MapLevelButton>();
  button->Number = group;
  button->Active = sign->gameObject();
  button->Inactive = stump->gameObject();
}

// A pill with an icon and a counter (lives, gems).
void Pill(GameObject* parent, const std::string& name, Art::Icon icon, const std::string& counter, Vector2 pos) {
  // The counter argument names the text object; the text itself starts empty.
  GameObject* pill = Image(parent, name, Art::CounterPillSprite(), pos, {130, 48}, true)->gameObject();
  Image(pill, "Icon", Art::IconSprite(icon), {-43, 1}, {42, 42})->preserveAspect = true;
  Text* t = Label(pill, counter, "", {16, 1}, {80, 40}, 26, Color::white());
  t->style.outline = 2;
  t->gameObject()->AddComponent<Counter_>();
}

void BuildTopBar(GameObject* canvas) {
  World* w = World::Current();
  const float width = static_cast<float>(w->screenWidth);
  GameObject* bar =
      Image(canvas, "TopBar", Art::CounterPillSprite(), {0, 426}, {width + 20, kTopBarHeight}, true)->gameObject();
  bar->GetComponent<UIImage>()->color = Color(0.35f, 0.1f, 0.3f, 0.92f);
  UIImage* ribbon = Image(bar, "Ribbon", Art::RibbonSprite(), {0, 4}, {250, 70}, true);
  ribbon->raycastTarget = false;
  Label(ribbon->gameObject(), "Title", "Levels", {0, 4}, {210, 52}, 32, Color::white(), true)->style.outline = 2;
  Pill(bar, "LifesPill", Art::Icon::Heart, "Lifes", {-186, 2});
  // Time to the next life under the lives; the clock itself runs on in levels too, so it lives
  // beside the map rather than on it.
  Text* next = Label(bar, "LifeTimer", "", {-186, -40}, {130, 26}, 19, Color::white());
  next->style.outline = 1.5f;
  NewGameObject("LifeCounter")->AddComponent<LIFESAddCounter>()->text = next;
  Pill(bar, "GemsPill", Art::Icon::Gem, "Gems", {186, 2});
}

}  // namespace

void BuildMapScreen(GameObject* canvas, LevelManager* lm, MiniMap* miniMap) {
  const Art::GroveMap& grove = Art::GroveLayout();
  GameObject* map = NewGameObject("LevelsMap");

  GameObject* picture = NewGameObject("Grove", map);
  auto* tiles = picture->AddComponent<MapTiles>();
  tiles->paint = Art::GroveTilePicture;
  for (int t = 0; t < grove.tiles; ++t) {
    const float bottom = grove.bottom + t * grove.tileHeight;
    // The picture comes when the tile nears the view; its size is known before.
    SpriteRenderer* tile = Sprite(picture, "Tile" + std::to_string(t), nullptr, {0, bottom + 0.5f * grove.tileHeight},
                                  0, {grove.width, grove.tileHeight});
    tile->sortingLayerName = "Background";
    tiles->tiles.push_back({tile, bottom, bottom + grove.tileHeight});
  }

  GameObject* road = NewGameObject("Road", map);
  auto* path = road->AddComponent<WaypointsPath>();
  for (size_t i = 0; i < grove.road.size(); ++i) {
    GameObject* point = NewGameObject("Point" + std::to_string(i), road);
    point->transform().localPosition = {grove.road[i].x, grove.road[i].y, 0};
    path->Waypoints.push_back(point);
  }

  GameObject* levels = NewGameObject("Levels", map);
  for (int n = 1; n <= grove.levels; ++n)
    BuildLevel(levels, n, path->Waypoints[static_cast<size_t>(grove.levelPoint[static_cast<size_t>(n - 1)])].get());

  GameObject* signs = NewGameObject("Groups", map);
  for (int g = 0; g < grove.groups; ++g) {
    const Vector2 foot = grove.signs[static_cast<size_t>(g)];
    const Vector2 firstLevel = grove.road[static_cast<size_t>(grove.levelPoint[static_cast<size_t>(g * 10)])];
    BuildGroupSign(signs, g, foot, firstLevel.x);
  }
  for (MapLevelButton* b : signs->GetComponentsInChildren<MapLevelButton>(true)) b->MiniMap = miniMap;

  SpriteRenderer* character = Sprite(map, "Character", Art::MapCharacterSprite(), grove.road[1], 6);
  character->gameObject()->transform().localScale = {kCharacterScale, kCharacterScale, 1};
  auto* mover = character->gameObject()->AddComponent<WaypointsMover>();
  mover->Path = path;
  mover->Speed = 5;

  GameObject* cameraRig = NewGameObject("MapCamera", map);
  auto* mapCamera = cameraRig->AddComponent<MapCamera>();
  mapCamera->camera = Camera::main() ? Camera::main() : World::Current()->FindObjectOfType<Camera>(true);
  tiles->camera = mapCamera->camera;
  // The bar over the top of the screen covers the map's top edge: the view may go that much higher,
  // so that the topmost stone can be brought out from under it.
  const World& world = *World::Current();
  const float orthographic = 6.0f + static_cast<float>(world.screenHeight / std::max(1, world.screenWidth));
  const float barUnits = kTopBarHeight * 2 * orthographic / static_cast<float>(world.screenHeight);
  mapCamera->Bounds = {{-grove.width / 2, grove.bottom}, {grove.width / 2, grove.top + barUnits}};
  auto* pointer = map->AddComponent<MapPointer>();
  pointer->camera = mapCamera->camera;
  pointer->mapCamera = mapCamera;

  auto* levelsMap = map->AddComponent<LevelsMap>();
  levelsMap->WaypointsMover = mover;
  levelsMap->MapCamera = mapCamera;
  levelsMap->TranslationType = TranslationType::Walk;

  // The bar over the map goes with it.
  canvas->SetParent(map);
  BuildTopBar(canvas);

  map->SetActive(false);  // the map state shows it
  lm->flow.LevelsMap = map;
}

}  // namespace bg::Scenes
