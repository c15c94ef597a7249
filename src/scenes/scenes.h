#pragma once
// The composition root: every scene's object tree and the templates it instantiates, built the
// way a scene file would describe them.
#include <string>
#include <vector>

#include "engine/math.h"
#include "progress/shop_products.h"

namespace bg {

class World;
class GameObject;
class LevelManager;
class SoundBase;
class MusicBase;
class MiniMap;

namespace Scenes {
constexpr int kConsent = 0;
constexpr int kSplash = 1;
constexpr int kMainMenu = 2;
constexpr int kGame = 3;

// The addresses and ids the scenes hand to their components, as a scene file's settings would.
struct StartupSettings {
  std::string privacyPolicyUrl = "https://berrygrove.example/privacy-policy";
  // The privacy notice of the ad network's partners, the consent screen's second link.
  std::string partnersPrivacyUrl = "https://policies.google.com/technologies/partner-sites";
  std::string storePageUrl = "https://play.google.com/store/apps/details?id=games.berrygrove";
};

// Registers all scenes and templates with the world.
void RegisterAll(World& world, const StartupSettings& settings = {});
// The scenes before the game, in build order, and the loading screen's template.
void BuildConsentScene(const StartupSettings& settings);
void BuildSplashScene();
void BuildMainMenuScene(const StartupSettings& settings);
void RegisterStartupPrefabs(World& world);
// Templates of the board: cells, layers, obstacles, pieces and the pooled explosion.
void RegisterBoardPrefabs(World& world);
// Templates of the effects that destroyed and special pieces show.
void RegisterEffectPrefabs(World& world);
// Fills the sound player's named clips and the music player's tunes.
void RegisterSounds(SoundBase* sounds, MusicBase* music);
// Builds the "game" scene (the map and the levels).
void BuildGameScene(const StartupSettings& settings = {});
// The first-move lesson's overlay under the level screen `level`, and its TutorialManager.
void BuildFirstMoveTutorial(GameObject* level);
// The windows and banners of the game flow, under "CanvasGlobal" and "Canvas" (the praise words
// are handed to the level controller); the boost shop sells `boosts`, the life shop refills for
// `lifeRefillCost` gems.
void BuildPopups(GameObject* canvasGlobal, GameObject* canvas, LevelManager* lm,
                 const std::vector<BoostProduct>& boosts, int lifeRefillCost);
// The shops (part of BuildPopups): boosts, lives, gems, the explanation of the boosts and the
// stand-in store's confirmation.
void BuildShopPopups(GameObject* canvasGlobal, const std::vector<BoostProduct>& boosts, int lifeRefillCost);
// Settings, the help book and the social login's information (part of BuildPopups).
void BuildInfoPopups(GameObject* canvasGlobal);
// The settings and the help book alone, as the main menu has them too.
void BuildSettingsAndHelp(GameObject* canvasGlobal);
// The waiting picture "Loading" (part of BuildPopups).
void BuildLoadingPopup(GameObject* canvasGlobal);
// Buttons of the map: settings and the social information, and the lives and gems counters
// opening their shops.
void BuildMapButtons(GameObject* mapCanvas);
// The window that shows what a watched video paid (part of BuildPopups).
void BuildRewardPopup(GameObject* canvasGlobal);
// The notice that the progress could not be saved, and what watches for it (part of BuildPopups).
void BuildSaveNotice(GameObject* canvasGlobal);
// The banners over the board alone (part of BuildPopups).
void BuildBanners(GameObject* canvas, LevelManager* lm);
// The in-level interface (score, limit, goals, star bar, boost bar) under "Canvas", wired to the
// level controller, and the floating score template.
void BuildHud(GameObject* canvas, LevelManager* lm);
// The mini-map window of a group's ten levels, under "CanvasGlobal" (built before the play window,
// which opens over it).
MiniMap* BuildMiniMap(GameObject* canvasGlobal);
// The level map the map state shows, with its bar on `canvas`; its group signs open `miniMap`.
void BuildMapScreen(GameObject* canvas, LevelManager* lm, MiniMap* miniMap);
// The online save: the login state, the login buttons and the friends' avatars on the level map,
// the account picker, the synchronisation's questions and the leaderboard strips of the play and
// completion windows.
void BuildOnline(GameObject* canvasGlobal, GameObject* map);
// The cross-promotion's layer (the coin at `coinAt` on its 1080 x 1920 reference screen, the
// panel of the maker's other games, the push offer), drawn in `order` and shown with `parent`;
// and the template of one game of the panel.
void BuildCrosspromo(GameObject* parent, int order, Vector2 coinAt);
void RegisterCrosspromoPrefabs(World& world);
}  // namespace Scenes

}  // namespace bg
