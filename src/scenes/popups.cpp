// The windows of the game flow under "CanvasGlobal": the play window of a chosen level with the
// boosts to start with, pause, the failure offer and the failure window, the completion window, the
// end of the game and the rate prompt. Each is a rounded panel over a dark veil that pops in when
// shown; what its buttons do is the window's AnimationManager.
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "progress/boost_icon.h"
#include "scenes/boost_button.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "services/ads/admob_interstitial.h"
#include "ui/animation_manager.h"
#include "ui/counter.h"
#include "ui/popup_texts.h"
#include "ui/prefailed.h"

namespace bg::Scenes {
namespace {

using PopupKit::DarkLabel;
using PopupKit::kSoftText;
using PopupKit::MessageWindow;
using PopupKit::On;
using PopupKit::Window;
using UiKit::Image;
using UiKit::kTextDark;
using UiKit::Label;

Text* CounterText(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, float fontSize, Color color) {
  Text* t = DarkLabel(parent, name, "", pos, size, fontSize, false, color);
  t->gameObject()->AddComponent<Counter_>();
  return t;
}

Text* InfoText(GameObject* parent, const std::string& name, PopupText::Kind kind, Vector2 pos, Vector2 size,
               float fontSize, Color color = kTextDark) {
  Text* t = DarkLabel(parent, name, "", pos, size, fontSize, false, color);
  t->gameObject()->AddComponent<PopupText>()->kind = kind;
  return t;
}

void AddGoalPicture(GameObject* g, bool limit) {
  auto* p = g->AddComponent<GoalPicture>();
  for (int k = 0; k < 4; ++k) p->targetSprites.push_back(Art::GoalIconSprite(k));
  p->limitSprites[0] = Art::BoostIconSprite(static_cast<int>(BoostType::ExtraMoves));
  p->limitSprites[1] = Art::GoalIconSprite(4);
  p->showLimit = limit;
}

// The level's goal in a soft box: its picture, the goal in words and the limit.
void GoalBox(GameObject* panel, Vector2 pos) {
  GameObject* box = Image(panel, "Goal", Art::CounterPillSprite(), pos, {390, 128}, true)->gameObject();
  box->GetComponent<UIImage>()->color = Color(1, 1, 1, 0.22f);
  UIImage* icon = Image(box, "GoalIcon", Art::GoalIconSprite(0), {-138, 0}, {88, 88});
  icon->preserveAspect = true;
  AddGoalPicture(icon->gameObject(), false);
  // Room for two lines: the longer goals take them, in English too.
  Text* goal = CounterText(box, "TargetDescription1", {46, 24}, {280, 64}, 23, kTextDark);
  goal->style.wrap = true;
  InfoText(box, "LimitLine", PopupText::Kind::LimitLine, {46, -32}, {280, 36}, 22, kSoftText);
}

// The three boosts a level can start with, as the play window offers them ("Image/Boost1".."3").
constexpr BoostType kPreLevelBoosts[] = {BoostType::Colorful_bomb, BoostType::Packages, BoostType::Stripes};
constexpr const char* kPreLevelBoostNames[] = {"ColorfulBombName", "PackagesName", "StripesName"};

void BuildMenuPlay(GameObject* layer) {
  GameObject* w = Window(layer, "MenuPlay", PopupKit::WindowAnimations());
  const Vector2 size{470, 730};
  // Raised a little, so that the best-score strip under it stays clear of the map's login button.
  GameObject* panel = UiKit::Panel(w, "Image", {0, 36}, size, "");
  UIImage* ribbon = Image(panel, "Ribbon", Art::RibbonSprite(), {0, size.y / 2 - 8}, {330, 76}, true);
  ribbon->raycastTarget = false;
  Label(ribbon->gameObject(), "Caption", "Level", {-50, 4}, {140, 48}, 30, Color::white(), true,
        TextAnchor::MiddleRight)
      ->style.outline = 2;
  Text* number =
      Label(ribbon->gameObject(), "Level", "", {72, 4}, {90, 52}, 34, Color::white(), false, TextAnchor::MiddleLeft);
  number->style.outline = 2.5f;
  number->gameObject()->AddComponent<Counter_>();

  PopupKit::StarRow(panel, {0, 238}, 78);
  GoalBox(panel, {0, 112});
  CounterText(panel, "BestScore", {0, 28}, {380, 30}, 21, kSoftText);

  // The boosts to start with, under a soft band, with the button that explains them.
  UIImage* band = Image(panel, "BoostBand", Art::CounterPillSprite(), {0, -95}, {410, 190}, true);
  band->color = Color(1, 1, 1, 0.22f);
  band->raycastTarget = false;
  DarkLabel(panel, "BoostsCaption", "SelectBoosts", {-22, -20}, {330, 34}, 23, true);
  UiKit::IconButton(panel, "Info", Art::UiIcon::Info, {168, -20}, 46, On(w, [](AnimationManager& m) { m.ShowInfo(); }));
  for (int k = 0; k < 3; ++k) {
    const float x = -128.0f + 128 * k;
    BoostButton(panel, "Boost" + std::to_string(k + 1), kPreLevelBoosts[k], {x, -100}, 96);
    // Two lines for the longer names some languages give the boosts.
    DarkLabel(panel, "BoostName" + std::to_string(k + 1), kPreLevelBoostNames[k], {x, -168}, {124, 38}, 15, true,
              kSoftText)
        ->style.wrap = true;
  }

  UiKit::TextButton(panel, "Play", "Play", Art::ButtonColor::Green, {0, -272}, {280, 96},
                    On(w, [](AnimationManager& m) { m.Play(); }));
  PopupKit::CornerClose(w, panel, size);
}

void BuildMenuPause(GameObject* layer) {
  GameObject* w = Window(layer, "MenuPause", PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {440, 540}, "Paused");
  PopupKit::SettingsButtons(w, panel, 112);
  UiKit::TextButton(panel, "Resume", "Resume", Art::ButtonColor::Green, {0, -38}, {290, 90},
                    On(w, [](AnimationManager& m) { m.Play(); }));
  UiKit::TextButton(panel, "BackToMap", "BackToMap", Art::ButtonColor::Red, {0, -142}, {290, 76},
                    On(w, [](AnimationManager& m) { m.BackToMap(); }));
  Text* warn = DarkLabel(panel, "LeaveText", "LeaveLevelText", {0, -214}, {380, 44}, 16, true, kSoftText);
  warn->style.wrap = true;
}

// The continue offer: its banner holds while the player chooses; the "Buy" button (with its
// "Price") pays for more moves or seconds, "GiveUp" lets the banner run out.
void BuildPreFailed(GameObject* layer) {
  GameObject* w = Window(layer, "PreFailed", PopupKit::FailedOfferAnimations());
  // The panel reaches down past the give-up button, the last of the buttons below its text.
  const Vector2 size{460, 700};
  GameObject* banner = UiKit::Panel(w, "Banner", {0, 10}, size, "");
  // A title the window fills when it opens.
  Text* title = UiKit::RibbonTitle(banner, size, "", false);
  title->gameObject()->AddComponent<PopupText>()->kind = PopupText::Kind::FailedTitle;

  UIImage* icon = Image(banner, "LimitIcon", Art::GoalIconSprite(4), {0, 200}, {120, 120});
  icon->preserveAspect = true;
  AddGoalPicture(icon->gameObject(), true);
  // Two lines in every language.
  Text* offer = InfoText(banner, "Offer", PopupText::Kind::FailedOffer, {0, 100}, {400, 72}, 26);
  offer->style.wrap = true;

  GameObject* targets = UiKit::Element(banner, "Targets", {0, 22}, {400, 80});
  CounterText(targets, "TargetDescription1", {0, 18}, {380, 32}, 20, kSoftText);
  DarkLabel(targets, "ScoreRow", "ReachScore", {14, -18}, {320, 30}, 19, true, kSoftText);
  UIImage* scoreMark = Image(targets, "TargetCheck2", Art::IconSprite(Art::Icon::Check), {-168, -18}, {34, 34});
  scoreMark->preserveAspect = true;
  scoreMark->gameObject()->SetActive(false);

  // Seconds left of the offer, in a badge on the panel's corner.
  UIImage* pill =
      Image(banner, "TimerBack", Art::CounterPillSprite(), {size.x / 2 - 44, size.y / 2 - 78}, {92, 44}, true);
  pill->raycastTarget = false;
  UIImage* badge =
      Image(banner, "TimerBadge", Art::IconSprite(Art::Icon::Clock), {size.x / 2 - 44, size.y / 2 - 30}, {64, 64});
  badge->preserveAspect = true;
  badge->raycastTarget = false;
  Text* timer = Label(banner, "Timer", "", {size.x / 2 - 44, size.y / 2 - 78}, {80, 36}, 26, Color::white());
  timer->style.outline = 2;

  // "Buy" and "Video" stand directly under the window: the window and its failure part look them
  // up there.
  GameObject* buy =
      UiKit::TextButton(w, "Buy", "", Art::ButtonColor::Green, {0, -96}, {320, 96}, nullptr)->gameObject();
  Label(buy, "Caption", "Continue", {-44, 4}, {190, 50}, 32, Color::white(), true)->style.outline = 2;
  PopupKit::GemPrice(buy, {106, 3}, 42, "");
  buy->GetComponent<Button>()->onClick.Subscribe(
      PopupKit::OnWith(w, buy, [](AnimationManager& m, GameObject* button) { m.BuyFailed(button); }));
  PopupKit::VideoButton(w, "Video", "WatchVideo", {0, -188}, On(w, [](AnimationManager& m) { m.ShowAds(); }));
  UiKit::TextButton(w, "GiveUp", "GiveUp", Art::ButtonColor::Red, {0, -266}, {230, 60},
                    On(w, [](AnimationManager& m) { m.GiveUp(); }));
  w->AddComponent<PreFailed>();
}

void CheckRow(GameObject* panel, int n, GameObject* text, float y) {
  const std::string k = std::to_string(n);
  UIImage* yes = Image(panel, "TargetCheck" + k, Art::IconSprite(Art::Icon::Check), {-160, y}, {54, 54});
  yes->preserveAspect = true;
  UIImage* no = Image(panel, "TargetUnCheck" + k, Art::IconSprite(Art::Icon::Cross), {-160, y}, {50, 50});
  no->preserveAspect = true;
  text->transform().localPosition = {28, y, 0};
}

void BuildMenuFailed(GameObject* layer) {
  GameObject* w = Window(layer, "MenuFailed", PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {440, 480}, "Failed");
  Text* goal = CounterText(panel, "TargetDescription1", {0, 0}, {300, 60}, 22, kTextDark);
  goal->style.wrap = true;
  goal->style.anchor = TextAnchor::MiddleLeft;
  CheckRow(panel, 1, goal->gameObject(), 96);
  Text* score = DarkLabel(panel, "ScoreRow", "ReachScore", {0, 0}, {300, 40}, 22, true);
  score->style.anchor = TextAnchor::MiddleLeft;
  CheckRow(panel, 2, score->gameObject(), 10);
  UiKit::TextButton(panel, "BackToMap", "BackToMap", Art::ButtonColor::Orange, {0, -130}, {290, 90},
                    On(w, [](AnimationManager& m) { m.CloseMenu(); }));
  // A lost level is followed by an interstitial now and then: the first loss of a run, then every third.
  auto* ad = w->AddComponent<AdMobWrapper::AdMobInterstitial>();
  ad->frequency = AdMobWrapper::ShowFrequency::SpecifiedIntervals;
  ad->interval = 3;
}

void BuildMenuComplete(GameObject* layer) {
  GameObject* w = Window(layer, "MenuComplete", PopupKit::WindowAnimations());
  const Vector2 size{460, 560};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "Complete");
  PopupKit::StarRow(panel, {0, 130}, 96);
  DarkLabel(panel, "ScoreCaption", "YourScore", {0, 22}, {300, 34}, 24, true, kSoftText);
  Text* score = Label(panel, "Score", "0", {0, -30}, {320, 70}, 56, Color::white());
  score->style.outline = 3.5f;
  score->style.outlineColor = UiKit::kOutline;
  Text* best = Label(panel, "NewBest", "NewBest", {0, -86}, {320, 34}, 26, Color(1, 0.86f, 0.3f, 1), true);
  best->style.outline = 2.5f;
  best->style.outlineColor = UiKit::kOutline;
  best->gameObject()->SetActive(false);
  UiKit::TextButton(panel, "Retry", "Retry", Art::ButtonColor::Orange, {-112, -168}, {180, 90},
                    On(w, [](AnimationManager& m) { m.Retry(); }));
  UiKit::TextButton(panel, "Next", "Next", Art::ButtonColor::Green, {98, -168}, {210, 96},
                    On(w, [](AnimationManager& m) { m.Next(); }));
}

void BuildGameComplete(GameObject* layer) {
  GameObject* panel = MessageWindow(layer, "GameComplete", "GameCompleteTitle", "GameCompleteText", 460);
  GameObject* w = panel->parent();
  UIImage* trophy = Image(panel, "Trophy", Art::GoalIconSprite(0), {0, 120}, {90, 90});
  trophy->preserveAspect = true;
  panel->Find("Text")->transform().localPosition = {0, 10, 0};
  UiKit::TextButton(panel, "Ok", "Ok", Art::ButtonColor::Green, {0, -150}, {240, 88},
                    On(w, [](AnimationManager& m) { m.CloseMenu(); }));
}

void RegisterRatePrompt(World& world) {
  world.RegisterPrefab("Prefabs/Rate", [] {
    GameObject* w = Window(nullptr, "Rate", PopupKit::WindowAnimations());
    GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {440, 460}, "RateTitle");
    for (int k = 0; k < 5; ++k)
      Image(panel, "Star" + std::to_string(k + 1), Art::StarSprite(true), {-120.0f + 60 * k, 120}, {54, 54})
          ->preserveAspect = true;
    Text* t = DarkLabel(panel, "Text", "RateText", {0, 30}, {370, 100}, 23, true);
    t->style.wrap = true;
    UiKit::TextButton(panel, "RateNow", "RateNow", Art::ButtonColor::Green, {0, -82}, {260, 84},
                      On(w, [](AnimationManager& m) { m.GoRate(); }));
    UiKit::TextButton(panel, "Later", "Later", Art::ButtonColor::Blue, {0, -172}, {200, 64},
                      On(w, [](AnimationManager& m) { m.CloseMenu(); }));
    return w;
  });
}

}  // namespace

void BuildPopups(GameObject* canvasGlobal, GameObject* canvas, LevelManager* lm,
                 const std::vector<BoostProduct>& boosts, int lifeRefillCost) {
  RegisterRatePrompt(*World::Current());
  // Later windows are drawn over earlier ones: a shop opens over the window that sent the player.
  BuildMenuPlay(canvasGlobal);
  BuildMenuPause(canvasGlobal);
  BuildPreFailed(canvasGlobal);
  BuildMenuFailed(canvasGlobal);
  BuildMenuComplete(canvasGlobal);
  BuildGameComplete(canvasGlobal);
  BuildInfoPopups(canvasGlobal);
  BuildShopPopups(canvasGlobal, boosts, lifeRefillCost);
  BuildRewardPopup(canvasGlobal);
  BuildSaveNotice(canvasGlobal);
  BuildLoadingPopup(canvasGlobal);
  BuildBanners(canvas, lm);
}

}  // namespace bg::Scenes
