// The "game" scene: camera, the level controller with its board root and the level screen's
// backdrop, the sound and music players, the interface layers the rest of the game hangs its
// windows on, the first-move lesson and the analytics of the game flow.
#include <optional>
#include <vector>

#include "art/sprites.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/ai.h"
#include "game/level/level_manager.h"
#include "progress/boost_icon.h"
#include "progress/catalogue.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "ui/background.h"
#include "ui/consent.h"
#include "ui/events_listener.h"

namespace bg::Scenes {
namespace {

using SceneKit::MakeCanvas;

constexpr float kBoardScale = 0.68f;  // 1.2 units between cell centres become 0.82 on screen

std::vector<Color> PieceColors() {
  return {Color::FromRGB(0xff4b5c), Color::FromRGB(0xff9f1c), Color::FromRGB(0xffe14d),
          Color::FromRGB(0x5ddc5a), Color::FromRGB(0x3fa7ff), Color::FromRGB(0xb46cff)};
}

}  // namespace

void BuildGameScene(const StartupSettings& settings) {
  Camera* camera = SceneKit::MakeCamera(7);
  SceneKit::MakeAudioPlayers();
  SceneKit::MakeAdvertising();

  GameObject* level = NewGameObject("Level");
  // The level screen's backdrop, shown with the level screen and chosen by the level's number;
  // the map covers the whole screen with its own picture.
  GameObject* backdrop = SceneKit::MakeBackdrop(Art::BackgroundSprite(0));
  backdrop->SetParent(level);
  auto* pictures = backdrop->Find("Image")->AddComponent<Background>();
  for (int k = 0; k < Art::kBackgroundKinds; ++k) pictures->pictures.push_back(Art::BackgroundSprite(k));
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
  lm->board.GameField = field;
  lm->flow.Level = level;
  lm->flow.ownCamera = camera;
  lm->templates.squareSprite1 = Art::CellSprite(true);
  lm->templates.doubleBlock = Art::JellySprite(2);
  lm->templates.outlinePiece = Art::FramePieceSprite;
  lm->goals.scoresColors = PieceColors();
  for (auto c : lm->goals.scoresColors)
    lm->goals.scoresColorsOutline.push_back(Color(c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1));
  GameObject* empty = NewGameObject("EmptyBoost", lmObj);
  auto* none = empty->AddComponent<BoostIcon>();
  none->type = BoostType::None;
  lm->boosts.emptyBoostIcon = none;

  // The shops' prices and packs, and what a continue costs and gives.
  std::vector<BoostProduct> boosts;
  int lifeRefillCost = 0;
  if (std::optional<Catalogue> catalogue = Catalogue::Load()) {
    lm->boosts.enableInApps = catalogue->enableInApps;
    lm->boosts.gemsProducts = catalogue->gemsProducts;
    lm->boosts.InAppIDs = catalogue->InAppIDs;
    lm->flow.FailedCost = catalogue->FailedCost;
    lm->flow.ExtraFailedMoves = catalogue->ExtraFailedMoves;
    lm->flow.ExtraFailedSecs = catalogue->ExtraFailedSecs;
    lifeRefillCost = catalogue->CostIfRefill;
    boosts = catalogue->boostProducts;
    for (BoostProduct& b : boosts) b.icon = Art::BoostIconSprite(static_cast<int>(b.type));
  } else {
    lm->boosts.enableInApps = false;  // nothing can be sold without its price
  }

  BuildHud(canvas, lm);
  BuildMapScreen(mapCanvas, lm, BuildMiniMap(canvasGlobal));
  BuildMapButtons(mapCanvas);
  BuildPopups(canvasGlobal, canvas, lm, boosts, lifeRefillCost);
  BuildFirstMoveTutorial(level);
  NewGameObject("EventsListener")->AddComponent<EventsListener>();
  BuildOnline(canvasGlobal, lm->flow.LevelsMap);
  // With the map, over its bar and under its windows; the coin in the corner the login leaves free.
  BuildCrosspromo(lm->flow.LevelsMap, 16, {440, -850});
  lm->flow.FacebookEnable = true;  // the social login (its stand-in) is offered
  // The player state comes last: it closes every window of "CanvasGlobal" when it wakes.
  auto* player = NewGameObject("InitScript")->AddComponent<InitScript>();
  player->RateURL = settings.storePageUrl;
}

void RegisterAll(World& world, const StartupSettings& settings) {
  RegisterBoardPrefabs(world);
  RegisterEffectPrefabs(world);
  RegisterStartupPrefabs(world);
  RegisterCrosspromoPrefabs(world);
  world.RegisterScene(kConsent, "consent", [settings] { BuildConsentScene(settings); });
  world.RegisterScene(kSplash, "splash", [] { BuildSplashScene(); });
  world.RegisterScene(kMainMenu, "mainmenu", [settings] { BuildMainMenuScene(settings); });
  world.RegisterScene(kGame, "game", [settings] { BuildGameScene(settings); });
  static_assert(kSplash == kSceneAfterConsent, "the consent screen leads to the splash");
}

}  // namespace bg::Scenes
