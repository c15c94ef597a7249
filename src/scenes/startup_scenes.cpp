// The scenes before the "game" scene, in build order: the privacy-policy consent, the splash with
// the game's name and its berry, and the main menu with its big Play button over the grove. Also
// the loading screen the advertising sequence shows over a change of scene.
#include <memory>
#include <string>

#include "art/sprites.h"
#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/popup_kit.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "services/ads/admob_banner.h"
#include "ui/animation_manager.h"
#include "ui/consent.h"
#include "ui/gui_events.h"
#include "ui/main_menu.h"
#include "ui/scene_helpers.h"
#include "ui/splash.h"

namespace bg::Scenes {
namespace {

using PopupKit::Window;
using SceneKit::MakeCanvas;
using UiKit::Image;
using UiKit::Label;

constexpr int kLoadingScreenOrder = 200;  // over every layer of every scene
constexpr int kVideoOfferOrder = 100;     // over the windows, under the loading screen

// Label has already chosen an outline from the font size, so the title's own is written after the
// call. It is a fourteenth of the size, 4 at size 56, and the box is 1.4 times the size in height,
// about 78 there.
Text* Title(GameObject* parent, Vector2 pos, float size) {
  Text* t = Label(parent, "Title", "GameTitle", pos, {500, size * 1.4f}, size, Color::white(), true);
  t->style.outline = size / 14;
  t->style.outlineColor = Color(0.42f, 0.05f, 0.24f, 1);
  return t;
}

// Label gives its texts an outline, so it has to be cleared after the call. Wrapping lets a long
// translation break into lines within the given box; the key is looked up because the label is
// made localised.
Text* DarkText(GameObject* parent, const std::string& name, const std::string& key, Vector2 pos, Vector2 size,
               float fontSize) {
  Text* t = Label(parent, name, key, pos, size, fontSize, UiKit::kTextDark, true);
  t->style.outline = 0;
  t->style.wrap = true;
  return t;
}

// A link: words in the link colour, pressable like a button.
Button* TextLink(GameObject* parent, const std::string& name, const std::string& key, Vector2 pos, Vector2 size,
                 float fontSize, Color color) {
  GameObject* g = UiKit::Element(parent, name, pos, size);
  auto* hit = g->AddComponent<UIImage>();
  hit->color = Color(1, 1, 1, 0);  // takes the press where the words are
  // The child's name is relied on: the main menu finds "Text" under its link to give the words an
  // outline again.
  Text* t = Label(g, "Text", key, {0, 0}, size, fontSize, color, true);
  t->style.outline = 0;
  // The button goes on the element that holds the clear image, not on the words, and callers add
  // their link component to that same object through the returned button.
  return g->AddComponent<Button>();
}

// What a waiting screen shows: the turning dots and "Loading…".
void LoadingContent(GameObject* parent) {
  UIImage* spinner = Image(parent, "Spinner", Art::LoadingSpinnerSprite(), {0, 40}, {96, 96});
  spinner->raycastTarget = false;
  spinner->gameObject()->AddComponent<Rotator>()->speed = -6;
  Label(parent, "Text", "Loading", {0, -50}, {400, 50}, 34, Color::white(), true);
}

// The window a press of Play opens while the sequence runs.
void BuildLoadingWindow(GameObject* layer) {
  GameObject* w = Window(layer, "Loading", PopupKit::WindowAnimations());
  w->GetComponent<AnimationManager>()->PlayOnEnable = false;
  LoadingContent(w);
}

// A window of a title, a text and two buttons, the way the exit and rate prompts are made.
GameObject* PromptWindow(GameObject* layer, const char* name, const char* titleKey, const char* textKey,
                         float height = 430) {
  GameObject* w = Window(layer, name, PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {440, height}, titleKey);
  DarkText(panel, "Text", textKey, {0, 50}, {370, 130}, 24);
  return panel;
}

// The splash's berry and title come up with a little bounce.
AnimatorControllerPtr AppearAnimations(float delay) {
  // Each call makes a new controller because the delay is built into the clip's keys, so one
  // cannot be shared between the berry and the title.
  auto c = std::make_shared<AnimatorController>();
  // The equal keys at 0 and at the delay hold the object small and clear until its turn. With a
  // delay of 0.1 it is opaque at 0.3, overshoots to 1.06 at 0.4 and settles at full size at 0.55.
  c->entry =
      ClipBuilder("appear")
          .Scale({{0, {0.6f, 0.6f}}, {delay, {0.6f, 0.6f}}, {delay + 0.3f, {1.06f, 1.06f}}, {delay + 0.45f, {1, 1}}})
          .Tint({{0, {1, 1, 1, 0}}, {delay, {1, 1, 1, 0}}, {delay + 0.2f, {1, 1, 1, 1}}})
          .Build();
  return c;
}

// The Play button breathes while the menu waits.
AnimatorControllerPtr BreathingAnimations() {
  // Nothing in this clip depends on the caller, so the controller is built on the first call and
  // the same one is handed out after that.
  static const AnimatorControllerPtr c = [] {
    auto ctl = std::make_shared<AnimatorController>();
    // The first and last keys have the same scale, so the loop starts over without a jump.
    ctl->idle = ClipBuilder("breathe").Scale({{0, {1, 1}}, {0.7f, {1.05f, 1.05f}}, {1.4f, {1, 1}}}).Loop().Build();
    return ctl;
  }();
  return c;
}

}  // namespace

// The question before a video that pays a reward, over every window of the scene.
void RegisterVideoOffer(World& world) {
  world.RegisterPrefab("Prefabs/RewardedVideoOffer", [] {
    GameObject* popup = MakeCanvas("RewardedVideoOffer", kVideoOfferOrder);
    UiKit::Veil(popup);
    GameObject* panel = UiKit::Panel(popup, "Image", {0, 0}, {440, 430}, "RewardedOfferTitle");
    UIImage* glyph = Image(panel, "Icon", Art::IconButtonSprite(Art::UiIcon::Video), {0, 80}, {110, 110});
    glyph->preserveAspect = true;
    glyph->raycastTarget = false;
    DarkText(panel, "Text", "RewardedOfferText", {0, -20}, {370, 80}, 24);
    UiKit::TextButton(panel, "Button_Accept_RewardedVideo_Offer", "Watch", Art::ButtonColor::Green, {0, -110},
                      {260, 84}, nullptr);
    UiKit::TextButton(panel, "Button_Refuse_RewardedVideo_Offer", "NoThanks", Art::ButtonColor::Blue, {0, -190},
                      {220, 60}, nullptr);
    return popup;
  });
}

void RegisterStartupPrefabs(World& world) {
  // It covers the change of scene, so it hides both scenes whole.
  world.RegisterPrefab("Prefabs/LoadingScreen", [] {
    const World* w = World::Current();
    GameObject* screen = MakeCanvas("LoadingScreen", kLoadingScreenOrder);
    Image(screen, "Backdrop", Art::BackgroundSprite(0), {0, 0},
          {static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight)});
    LoadingContent(screen);
    return screen;
  });
  RegisterVideoOffer(world);
}

void BuildConsentScene(const StartupSettings& settings) {
  SceneKit::MakeCamera(7);
  SceneKit::MakeBackdrop(Art::BackgroundSprite(0));
  SceneKit::MakeAudioPlayers();
  GameObject* canvas = MakeCanvas("Canvas", 20);
  Title(canvas, {0, 400}, 56);
  GameObject* layer = MakeCanvas("CanvasGlobal", 30);

  // The policy's text takes nine lines in Russian and German: the panel gives it that room
  // between the berry and the links.
  GameObject* pp = Window(layer, "PP", PopupKit::WindowAnimations(), false);
  GameObject* panel = UiKit::Panel(pp, "Image", {0, -40}, {470, 720}, "PrivacyTitle");
  UIImage* berry = Image(panel, "Berry", Art::SplashBerrySprite(), {0, 272}, {90, 100});
  berry->preserveAspect = true;
  berry->raycastTarget = false;
  DarkText(panel, "Text", "PrivacyText", {0, 64}, {400, 290}, 22);
  const Color link = Color::FromRGB(0x2A6FD0);
  Button* policy = TextLink(panel, "PrivacyPolicy", "PrivacyPolicy", {0, -120}, {360, 40}, 24, link);
  auto* policyLink = policy->gameObject()->AddComponent<PrivacyPolicy>();
  policyLink->_urlPrivacyPolicy = settings.privacyPolicyUrl;
  Button* partners = TextLink(panel, "PartnersPrivacy", "PartnersPrivacy", {0, -166}, {360, 36}, 20, link);
  auto* partnersLink = partners->gameObject()->AddComponent<OpenURLPPScript>();
  partnersLink->url = settings.partnersPrivacyUrl;
  Button* accept = UiKit::TextButton(panel, "Accept", "Accept", Art::ButtonColor::Green, {0, -272}, {280, 96}, nullptr);
  auto* okay = accept->gameObject()->AddComponent<LoadGameAfterPP>();
  okay->ppB = accept;

  const Ref<PrivacyPolicy> policyRef = policyLink;
  policy->onClick.Subscribe([policyRef] {
    if (policyRef) policyRef->OpenUrlPrivacyPolicy();
  });
  const Ref<OpenURLPPScript> partnersRef = partnersLink;
  partners->onClick.Subscribe([partnersRef] {
    if (partnersRef) partnersRef->OpenURL();
  });
  const Ref<LoadGameAfterPP> okayRef = okay;
  accept->onClick.Subscribe([okayRef] {
    if (okayRef) okayRef->Okay();
  });

  GameObject* check = NewGameObject("PrivacyPolicyCheck");
  auto* accepted = check->AddComponent<isPrivacyPolicyAccepted>();
  accepted->PP = pp;
  accepted->loadGameAfterPP = okay;
  // Before the policy is accepted there is nowhere to go back to: the back key leaves the game.
  check->AddComponent<MainMenuExite>();
}

void BuildSplashScene() {
  SceneKit::MakeCamera(7);
  SceneKit::MakeBackdrop(Art::BackgroundSprite(0));
  SceneKit::MakeAudioPlayers();
  GameObject* canvas = MakeCanvas("Canvas", 20);
  UIImage* berry = Image(canvas, "Berry", Art::SplashBerrySprite(), {0, 90}, {324, 360});
  berry->preserveAspect = true;
  berry->gameObject()->AddComponent<Animator>()->controller = AppearAnimations(0.1f);
  Text* title = Title(canvas, {0, -190}, 72);
  // The title's longer delay makes it start at 0.45, while the berry, which started at 0.1, is
  // still settling from its overshoot.
  title->gameObject()->AddComponent<Animator>()->controller = AppearAnimations(0.45f);
  NewGameObject("Splash")->AddComponent<Splash>();
}

void BuildMainMenuScene(const StartupSettings& settings) {
  SceneKit::MakeCamera(7);
  // The grove the map begins with, the road running off towards the levels.
  SceneKit::MakeBackdrop(Art::GroveTileSprite(0));
  SceneKit::MakeAudioPlayers();
  GameObject* canvas = MakeCanvas("Canvas", 20);
  UIImage* berry = Image(canvas, "Berry", Art::SplashBerrySprite(), {0, 250}, {190, 210});
  berry->preserveAspect = true;
  berry->raycastTarget = false;
  Title(canvas, {0, 390}, 64);

  Button* play = UiKit::TextButton(canvas, "Play", "Play", Art::ButtonColor::Green, {0, -40}, {340, 132}, nullptr);
  play->gameObject()->AddComponent<Animator>()->controller = BreathingAnimations();
  auto* playEvents = play->gameObject()->AddComponent<GUIEvents>();
  Button* settingsButton = UiKit::IconButton(canvas, "Settings", Art::UiIcon::Settings, {-80, -230}, 104, nullptr);
  auto* settingsEvents = settingsButton->gameObject()->AddComponent<GUIEvents>();
  Button* help = UiKit::IconButton(canvas, "Help", Art::UiIcon::Info, {80, -230}, 104, nullptr);
  Button* policy = TextLink(canvas, "PrivacyPolicy", "PrivacyPolicy", {0, -420}, {320, 36}, 20, Color::white());
  policy->gameObject()->Find("Text")->GetComponent<Text>()->style.outline = 1.5f;
  auto* policyLink = policy->gameObject()->AddComponent<PrivacyPolicy>();
  policyLink->_urlPrivacyPolicy = settings.privacyPolicyUrl;

  GameObject* layer = MakeCanvas("CanvasGlobal", 30);
  GameObject* exitPanel = PromptWindow(layer, "Exit", "ExitTitle", "ExitText");
  // Taller than the exit prompt: its stars and two buttons stand well inside the panel's rim.
  GameObject* ratePanel = PromptWindow(layer, "RateMessage", "RateTitle", "RateText", 480);
  BuildSettingsAndHelp(layer);
  BuildLoadingWindow(layer);

  GameObject* menuObject = NewGameObject("MainMenu");
  auto* menu = menuObject->AddComponent<MainMenu>();
  menu->rateLink = settings.storePageUrl;
  menu->Exit = exitPanel->parent();
  menu->RateMessage = ratePanel->parent();

  const Ref<MainMenu> m = menu;
  auto on = [m](void (MainMenu::*action)()) {
    return [m, action] {
      if (m) (m.get()->*action)();
    };
  };
  UiKit::TextButton(exitPanel, "Yes", "Yes", Art::ButtonColor::Red, {-100, -120}, {170, 84}, on(&MainMenu::OnExitYes));
  UiKit::TextButton(exitPanel, "No", "No", Art::ButtonColor::Green, {100, -120}, {170, 84}, on(&MainMenu::OnExitNo));
  for (int k = 0; k < 5; ++k)
    Image(ratePanel, "Star" + std::to_string(k + 1), Art::StarSprite(true), {-120.0f + 60 * k, 140}, {54, 54})
        ->preserveAspect = true;
  ratePanel->Find("Text")->transform().localPosition = {0, 46, 0};
  UiKit::TextButton(ratePanel, "RateNow", "RateNow", Art::ButtonColor::Green, {0, -72}, {260, 84},
                    on(&MainMenu::OnRateOk));
  UiKit::TextButton(ratePanel, "Later", "Later", Art::ButtonColor::Blue, {0, -160}, {200, 64}, on(&MainMenu::OnRateNo));

  const Ref<GUIEvents> playRef = playEvents, settingsRef = settingsEvents;
  play->onClick.Subscribe([playRef] {
    if (playRef) playRef->Play();
  });
  settingsButton->onClick.Subscribe([settingsRef] {
    if (settingsRef) settingsRef->Settings();
  });
  help->onClick.Subscribe([m] {
    if (m) m->ShowHelp();
  });
  const Ref<PrivacyPolicy> policyRef = policyLink;
  policy->onClick.Subscribe([policyRef] {
    if (policyRef) policyRef->OpenUrlPrivacyPolicy();
  });

  // A banner under the menu while it stands: 50 units high at the foot of the screen, 1.5 frame
  // pixels a unit, which is 150 of this canvas's units (two a frame pixel).
  constexpr float kCanvasBottom = -960, kBannerTop = kCanvasBottom + 50 * 1.5f * 2;
  // Over the menu, under its prompts; the coin (170 high) in the lower corner the buttons leave
  // free, and above the banner, which is drawn over everything and would take the coin's taps.
  constexpr float kCoinHalf = 85, kGap = 24;
  BuildCrosspromo(nullptr, 25, {420, kBannerTop + kGap + kCoinHalf});

  SceneKit::MakeAdvertising();
  auto* banner = NewGameObject("Banner")->AddComponent<AdMobWrapper::AdMobBanner>();
  banner->Size = AdMobWrapper::BannerSize::Banner;
  banner->adPosition = AdPosition::Bottom;
}

}  // namespace bg::Scenes
