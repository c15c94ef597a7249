// The windows of the game flow under "CanvasGlobal": the play window of a chosen level, pause,
// the failure offer and the failure window, the completion window, the end of the game, the rate
// prompt and the two shops the flow sends a player to. Each is a rounded panel over a dark veil
// that pops in when shown; what its buttons do is the window's AnimationManager.
#include <string>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "progress/lifes_add_counter.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/animation_manager.h"
#include "ui/counter.h"
#include "ui/popup_texts.h"
#include "ui/prefailed.h"

namespace bg::Scenes {
namespace {

using PopupKit::ManagerOf;
using PopupKit::Window;
using UiKit::Image;
using UiKit::kTextDark;
using UiKit::Label;

constexpr Color kSoftText{0.45f, 0.2f, 0.36f, 1};

// A button press that reaches the window's manager, if the window still exists.
template <typename F>
std::function<void()> On(GameObject* window, F action) {
  Ref<AnimationManager> am = ManagerOf(window);
  return [am, action] {
    if (am) action(*am);
  };
}

Text* DarkLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                float fontSize, bool localised, Color color = kTextDark) {
  Text* t = Label(parent, name, text, pos, size, fontSize, color, localised);
  t->style.outline = 0;
  return t;
}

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

void CloseButton(GameObject* window, GameObject* panel, Vector2 pos) {
  UiKit::IconButton(panel, "Close", Art::UiIcon::Close, pos, 66,
                    On(window, [](AnimationManager& m) { m.CloseMenu(); }));
}

// A ribbon whose title the window fills when it opens.
Text* RibbonTitle(GameObject* panel, Vector2 size) {
  UIImage* ribbon = Image(panel, "Ribbon", Art::RibbonSprite(), {0, size.y / 2 - 8}, {size.x * 0.8f, 74}, true);
  ribbon->raycastTarget = false;
  return Label(ribbon->gameObject(), "Title", "", {0, 4}, {size.x * 0.72f, 56}, 32, Color::white());
}

// The level's goal in a soft box: its picture, the goal in words and the limit.
void GoalBox(GameObject* panel, Vector2 pos) {
  GameObject* box = Image(panel, "Goal", Art::CounterPillSprite(), pos, {390, 128}, true)->gameObject();
  box->GetComponent<UIImage>()->color = Color(1, 1, 1, 0.22f);
  UIImage* icon = Image(box, "GoalIcon", Art::GoalIconSprite(0), {-138, 0}, {88, 88});
  icon->preserveAspect = true;
  AddGoalPicture(icon->gameObject(), false);
  Text* goal = CounterText(box, "TargetDescription1", {46, 22}, {280, 40}, 23, kTextDark);
  goal->style.wrap = true;
  InfoText(box, "LimitLine", PopupText::Kind::LimitLine, {46, -26}, {280, 36}, 22, kSoftText);
}

void BuildMenuPlay(GameObject* layer) {
  GameObject* w = Window(layer, "MenuPlay", PopupKit::WindowAnimations());
  const Vector2 size{460, 590};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 10}, size, "");
  UIImage* ribbon = Image(panel, "Ribbon", Art::RibbonSprite(), {0, size.y / 2 - 8}, {330, 76}, true);
  ribbon->raycastTarget = false;
  Label(ribbon->gameObject(), "Caption", "Level", {-50, 4}, {140, 48}, 30, Color::white(), true,
        TextAnchor::MiddleRight)
      ->style.outline = 2;
  Text* number =
      Label(ribbon->gameObject(), "Level", "", {72, 4}, {90, 52}, 34, Color::white(), false, TextAnchor::MiddleLeft);
  number->style.outline = 2.5f;
  number->gameObject()->AddComponent<Counter_>();

  PopupKit::StarRow(panel, {0, 158}, 82);
  GoalBox(panel, {0, 16});
  CounterText(panel, "BestScore", {0, -76}, {380, 30}, 21, kSoftText);
  UiKit::TextButton(panel, "Play", "Play", Art::ButtonColor::Green, {0, -180}, {280, 96},
                    On(w, [](AnimationManager& m) { m.Play(); }));
  CloseButton(w, panel, {size.x / 2 - 26, size.y / 2 - 22});
}

// A round toggle with the "off" bar over it, named as the settings expect ("Sound/SoundOff").
void Toggle(GameObject* window, GameObject* panel, const std::string& name, Art::UiIcon icon, Vector2 pos, bool music) {
  Button* b = UiKit::IconButton(panel, name, icon, pos, 104, nullptr);
  GameObject* off =
      Image(b->gameObject(), name + "Off", Art::IconSprite(Art::Icon::OffMark), {0, 0}, {92, 92})->gameObject();
  off->GetComponent<UIImage>()->raycastTarget = false;
  off->SetActive(false);
  Ref<GameObject> mark = off;
  b->onClick.Subscribe(On(window, [mark, music](AnimationManager& m) {
    if (!mark) return;
    if (music)
      m.MusicOff(mark.get());
    else
      m.SoundOff(mark.get());
  }));
  DarkLabel(panel, name + "Caption", name, {pos.x, pos.y - 72}, {150, 30}, 22, true, kSoftText);
}

void BuildMenuPause(GameObject* layer) {
  GameObject* w = Window(layer, "MenuPause", PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {440, 540}, "Paused");
  Toggle(w, panel, "Sound", Art::UiIcon::Sound, {-86, 112}, false);
  Toggle(w, panel, "Music", Art::UiIcon::Music, {86, 112}, true);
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
  const Vector2 size{460, 600};
  GameObject* banner = UiKit::Panel(w, "Banner", {0, 30}, size, "");
  Text* title = RibbonTitle(banner, size);
  title->gameObject()->AddComponent<PopupText>()->kind = PopupText::Kind::FailedTitle;

  UIImage* icon = Image(banner, "LimitIcon", Art::GoalIconSprite(4), {0, 150}, {120, 120});
  icon->preserveAspect = true;
  AddGoalPicture(icon->gameObject(), true);
  Text* offer = InfoText(banner, "Offer", PopupText::Kind::FailedOffer, {0, 52}, {400, 64}, 26);
  offer->style.wrap = true;

  GameObject* targets = UiKit::Element(banner, "Targets", {0, -28}, {400, 80});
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

  // "Buy" stands directly under the window: the window and its failure part look it up there.
  GameObject* buy =
      UiKit::TextButton(w, "Buy", "", Art::ButtonColor::Green, {0, -126}, {320, 100}, nullptr)->gameObject();
  Label(buy, "Caption", "Continue", {-44, 4}, {190, 50}, 32, Color::white(), true)->style.outline = 2;
  Image(buy, "Gem", Art::IconSprite(Art::Icon::Gem), {82, 3}, {42, 42})->preserveAspect = true;
  Text* price = Label(buy, "Price", "12", {124, 4}, {56, 46}, 32, Color::white(), false, TextAnchor::MiddleLeft);
  price->style.outline = 2;
  Ref<GameObject> buyRef = buy;
  buy->GetComponent<Button>()->onClick.Subscribe(On(w, [buyRef](AnimationManager& m) {
    if (buyRef) m.BuyFailed(buyRef.get());
  }));
  UiKit::TextButton(w, "GiveUp", "GiveUp", Art::ButtonColor::Red, {0, -214}, {230, 64},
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
  UiKit::TextButton(panel, "Next", "Next", Art::ButtonColor::Green, {0, -168}, {280, 96},
                    On(w, [](AnimationManager& m) { m.Next(); }));
}

// A window with a title, a wrapped text and one or two buttons.
GameObject* MessageWindow(GameObject* layer, const char* name, const char* titleKey, const char* textKey,
                          float height) {
  GameObject* w = Window(layer, name, PopupKit::WindowAnimations());
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, {440, height}, titleKey);
  Text* t = DarkLabel(panel, "Text", textKey, {0, 30}, {370, height - 230}, 24, true);
  t->style.wrap = true;
  return panel;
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

// The two shops a level start or a continue can send a player to: until the gem packs and the
// life refill are sold there, they say why the player was sent and close again.
GameObject* BuildShop(GameObject* layer, const char* name, const char* titleKey, const char* textKey, Art::Icon icon) {
  GameObject* panel = MessageWindow(layer, name, titleKey, textKey, 430);
  GameObject* w = panel->parent();
  Image(panel, "Icon", Art::IconSprite(icon), {0, 100}, {84, 84})->preserveAspect = true;
  panel->Find("Text")->transform().localPosition = {0, 20, 0};
  CloseButton(w, panel, {194, 193});
  UiKit::TextButton(panel, "Ok", "Ok", Art::ButtonColor::Blue, {0, -130}, {220, 80},
                    On(w, [](AnimationManager& m) { m.CloseMenu(); }));
  return panel;
}

void BuildLifeShop(GameObject* layer) {
  GameObject* panel = BuildShop(layer, "LiveShop", "LivesShopTitle", "NoLives", Art::Icon::Heart);
  DarkLabel(panel, "NextLifeCaption", "NextLifeIn", {-62, -40}, {220, 34}, 22, true, kSoftText)->style.anchor =
      TextAnchor::MiddleRight;
  Text* time = DarkLabel(panel, "NextLife", "", {122, -40}, {120, 34}, 24, false);
  time->style.anchor = TextAnchor::MiddleLeft;
  time->gameObject()->AddComponent<NextLifeLabel>();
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

void BuildPopups(GameObject* canvasGlobal, GameObject* canvas, LevelManager* lm) {
  RegisterRatePrompt(*World::Current());
  BuildMenuPlay(canvasGlobal);
  BuildMenuPause(canvasGlobal);
  BuildPreFailed(canvasGlobal);
  BuildMenuFailed(canvasGlobal);
  BuildMenuComplete(canvasGlobal);
  BuildGameComplete(canvasGlobal);
  BuildLifeShop(canvasGlobal);
  BuildShop(canvasGlobal, "GemsShop", "GemsShopTitle", "NotEnoughGems", Art::Icon::Gem);
  BuildRewardPopup(canvasGlobal);
  BuildSaveNotice(canvasGlobal);
  BuildBanners(canvas, lm);
}

}  // namespace bg::Scenes
