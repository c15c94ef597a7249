// The "game" scene: camera, background, the level controller with its board root, the sound and
// music players, and the interface layers the rest of the game hangs its windows on.
#include "art/sprites.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/ai.h"
#include "game/level/level_manager.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"
#include "scenes/scenes.h"

namespace bg::Scenes {
namespace {

constexpr float kBoardScale = 0.68f;  // 1.2 units between cell centres become 0.82 on screen

GameObject* MakeCanvas(const char* name, int order, bool worldSpace = false) {
  GameObject* g = NewGameObject(name);
  auto* c = g->AddComponent<Canvas>();
  c->sortingOrder = order;
  c->worldSpace = worldSpace;
  return g;
}

std::vector<Color> PieceColors() {
  return {Color::FromRGB(0xff4b5c), Color::FromRGB(0xff9f1c), Color::FromRGB(0xffe14d),
          Color::FromRGB(0x5ddc5a), Color::FromRGB(0x3fa7ff), Color::FromRGB(0xb46cff)};
}

}  // namespace

void BuildGameScene() {
  World* w = World::Current();

  GameObject* cam = NewGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0, 0, -10};
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 7;

  GameObject* bg = MakeCanvas("Background", -100);
  GameObject* bgImage = NewGameObject("Image", bg);
  bgImage->AddComponent<RectTransform>()->size = {static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight)};
  auto* bgImg = bgImage->AddComponent<UIImage>();
  bgImg->sprite = Art::BackgroundSprite();
  bgImg->raycastTarget = false;

  GameObject* sound = NewGameObject("SoundBase", cam);
  sound->AddComponent<SoundBase>();
  GameObject* music = NewGameObject("MusicBase", cam);
  auto* mb = music->AddComponent<MusicBase>();
  RegisterSounds(sound->GetComponent<SoundBase>(), mb);

  GameObject* level = NewGameObject("Level");
  GameObject* field = NewGameObject("GameField", level);
  field->transform().localScale = {kBoardScale, kBoardScale, 1};
  field->SetActive(false);

  GameObject* canvasScore = MakeCanvas("CanvasScore", 10, true);
  canvasScore->GetComponent<Canvas>()->sortingLayerName = "Top";
  GameObject* mapCanvas = MakeCanvas("MapCanvas", 15);
  GameObject* canvas = MakeCanvas("Canvas", 20);
  GameObject* canvasGlobal = MakeCanvas("CanvasGlobal", 30);

  GameObject* lmObj = NewGameObject("LevelManager");
  auto* lm = lmObj->AddComponent<LevelManager>();
  lmObj->AddComponent<AI>();
  lm->GameField = field;
  lm->Level = level;
  lm->ownCamera = camera;
  lm->squareSprite1 = Art::CellSprite(true);
  lm->doubleBlock = Art::JellySprite(2);
  lm->outline1 = Art::OutlineSprite(1);
  lm->outline2 = Art::OutlineSprite(2);
  lm->outline3 = Art::OutlineSprite(3);
  lm->scoresColors = PieceColors();
  for (auto c : lm->scoresColors) lm->scoresColorsOutline.push_back(Color(c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1));
  GameObject* empty = NewGameObject("EmptyBoost", lmObj);
  auto* none = empty->AddComponent<BoostIcon>();
  none->type = BoostType::None;
  lm->emptyBoostIcon = none;

  BuildHud(canvas, lm);
  BuildMapScreen(mapCanvas, lm, BuildMiniMap(canvasGlobal));
  BuildPopups(canvasGlobal, canvas, lm);
  // The player state comes last: it closes every window of "CanvasGlobal" when it wakes.
  NewGameObject("InitScript")->AddComponent<InitScript>();
}

void RegisterAll(World& world) {
  RegisterBoardPrefabs(world);
  RegisterEffectPrefabs(world);
  world.RegisterScene(kGame, "game", [] { BuildGameScene(); });
}

}  // namespace bg::Scenes
