// The shops under "CanvasGlobal": the boost shop with the three packs of one boost, the life shop,
// the gem shop with its six packs, the window that explains every boost, and the stand-in store's
// question before a gem pack is bought. Every price shown comes from the catalogue.
#include <string>
#include <vector>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "progress/boost_shop.h"
#include "progress/life_shop.h"
#include "progress/lifes_add_counter.h"
#include "scenes/popup_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "ui/animation_manager.h"
#include "ui/counter.h"
#include "ui/purchase_confirm.h"

namespace bg::Scenes {
namespace {

using PopupKit::DarkLabel;
using PopupKit::kSoftText;
using PopupKit::On;
using PopupKit::OnWith;
using PopupKit::Window;
using UiKit::Image;
using UiKit::Label;

// The player's gems, in a pill at the foot of a shop.
void GemsOwned(GameObject* panel, Vector2 pos) {
  GameObject* pill = Image(panel, "GemsPill", Art::CounterPillSprite(), pos, {150, 50}, true)->gameObject();
  pill->GetComponent<UIImage>()->raycastTarget = false;
  Image(pill, "Icon", Art::IconSprite(Art::Icon::Gem), {-48, 1}, {42, 42})->preserveAspect = true;
  Text* t = Label(pill, "Gems", "", {16, 1}, {90, 40}, 26, Color::white());
  t->style.outline = 2;
  t->gameObject()->AddComponent<Counter_>();
}

// The offer of one boost: its picture and what it does, three packs with their sizes and prices.
void BuildBoostShop(GameObject* layer, const std::vector<BoostProduct>& boosts) {
  GameObject* w = Window(layer, "BoostShop", PopupKit::WindowAnimations());
  const Vector2 size{470, 620};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "");
  Text* title = UiKit::RibbonTitle(panel, size, "", false);
  UIImage* icon = Image(panel, "Icon", Art::BoostIconSprite(0), {0, 172}, {132, 132});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  // Three lines: what a boost does takes that many in most languages.
  Text* text = DarkLabel(panel, "Description", "", {0, 50}, {390, 100}, 23, false);
  text->style.wrap = true;

  for (int k = 0; k < 3; ++k) {
    const float x = -140.0f + 140 * k;
    Button* b = UiKit::TextButton(panel, "BuyBoost" + std::to_string(k + 1), "", Art::ButtonColor::Orange, {x, -96},
                                  {126, 150}, nullptr);
    GameObject* pack = b->gameObject();
    UIImage* mini = Image(pack, "Icon", Art::BoostIconSprite(0), {0, 34}, {58, 58});
    mini->preserveAspect = true;
    mini->raycastTarget = false;
    Text* count = Label(pack, "Count", "", {0, -12}, {110, 40}, 32, Color::white());
    count->style.outline = 2.5f;
    PopupKit::GemPrice(pack, {-10, -50}, 32, "");
    b->onClick.Subscribe([shop = Ref<GameObject>(w), pack = Ref<GameObject>(pack)] {
      if (!shop || !pack) return;
      if (auto* s = shop->GetComponent<BoostShop>()) s->BuyBoost(pack.get());
    });
  }
  GemsOwned(panel, {0, -215});
  PopupKit::CornerClose(w, panel, size);

  auto* shop = w->AddComponent<BoostShop>();
  shop->boostProducts = boosts;
  shop->icon = icon;
  shop->description = text;
  shop->title = title;
}

void BuildLifeShop(GameObject* layer, int refillCost) {
  GameObject* w = Window(layer, "LiveShop", PopupKit::WindowAnimations());
  const Vector2 size{450, 560};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "LivesShopTitle");
  UIImage* heart = Image(panel, "Heart", Art::IconSprite(Art::Icon::Heart), {0, 150}, {120, 120});
  heart->preserveAspect = true;
  heart->raycastTarget = false;
  Text* lives = Label(heart->gameObject(), "Lifes", "", {0, 2}, {80, 50}, 40, Color::white());
  lives->style.outline = 3;
  lives->style.outlineColor = Color(0.45f, 0.02f, 0.1f, 1);
  lives->gameObject()->AddComponent<Counter_>();
  DarkLabel(panel, "NextLifeCaption", "NextLifeIn", {-62, 58}, {220, 34}, 22, true, kSoftText)->style.anchor =
      TextAnchor::MiddleRight;
  Text* time = DarkLabel(panel, "NextLife", "", {122, 58}, {120, 34}, 24, false);
  time->style.anchor = TextAnchor::MiddleLeft;
  time->gameObject()->AddComponent<NextLifeLabel>();

  GameObject* buy =
      UiKit::TextButton(panel, "BuyLife", "", Art::ButtonColor::Green, {0, -16}, {340, 96}, nullptr)->gameObject();
  Label(buy, "Caption", "RefillLives", {-50, 4}, {210, 50}, 27, Color::white(), true)->style.outline = 2;
  PopupKit::GemPrice(buy, {118, 3}, 40, "");
  buy->GetComponent<Button>()->onClick.Subscribe(
      OnWith(w, buy, [](AnimationManager& m, GameObject* b) { m.BuyLife(b); }));
  DarkLabel(panel, "VideoText", "FreeLives", {0, -86}, {380, 30}, 18, true, kSoftText);
  PopupKit::VideoButton(panel, "Video", "WatchVideo", {0, -140}, On(w, [](AnimationManager& m) { m.ShowAds(); }),
                        {300, 76});
  GemsOwned(panel, {0, -222});
  PopupKit::CornerClose(w, panel, size);
  w->AddComponent<LifeShop>()->CostIfRefill = refillCost;
}

// Six packs in two columns; each card "Pack"+i has its gem count "Count" and its button "Buy"
// with the dollar price "Price".
void BuildGemsShop(GameObject* layer) {
  GameObject* w = Window(layer, "GemsShop", PopupKit::WindowAnimations());
  const Vector2 size{500, 800};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "GemsShopTitle");
  for (int i = 0; i < 6; ++i) {
    const Vector2 at{i % 2 == 0 ? -114.0f : 114.0f, 232.0f - 196 * (i / 2)};
    UIImage* card = Image(panel, "Pack" + std::to_string(i + 1), Art::CounterPillSprite(), at, {214, 184}, true);
    card->color = Color(1, 1, 1, 0.3f);
    GameObject* pack = card->gameObject();
    // A bigger pile for a bigger pack.
    for (int g = 0; g <= i; ++g) {
      const float gx = (g - i * 0.5f) * 17.0f, gy = 52 + (g % 2) * 8.0f;
      Image(pack, "Gem" + std::to_string(g + 1), Art::IconSprite(Art::Icon::Gem), {gx, gy}, {48, 48})->raycastTarget =
          false;
    }
    Text* count = Label(pack, "Count", "", {0, -2}, {180, 46}, 36, Color::white());
    count->style.outline = 3;
    count->style.outlineColor = UiKit::kOutline;
    GameObject* buy =
        UiKit::TextButton(pack, "Buy", "", Art::ButtonColor::Green, {0, -58}, {170, 60}, nullptr)->gameObject();
    Text* price = Label(buy, "Price", "", {0, 4}, {150, 44}, 28, Color::white());
    price->style.outline = 2;
    buy->GetComponent<Button>()->onClick.Subscribe(
        OnWith(w, pack, [](AnimationManager& m, GameObject* p) { m.Buy(p); }));
  }
  DarkLabel(panel, "VideoText", "FreeGems", {0, -274}, {420, 30}, 19, true, kSoftText);
  PopupKit::VideoButton(panel, "Video", "WatchVideo", {0, -330}, On(w, [](AnimationManager& m) { m.ShowAds(); }),
                        {300, 76});
  PopupKit::CornerClose(w, panel, size);
}

// Every boost with its picture, name and what it does.
void BuildBoostInfo(GameObject* layer, const std::vector<BoostProduct>& boosts) {
  GameObject* w = Window(layer, "BoostInfo", PopupKit::WindowAnimations());
  const Vector2 size{490, 900};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "Boosts");
  // The boosts a level starts with first, then those used in play.
  const BoostType order[] = {BoostType::Colorful_bomb, BoostType::Packages,    BoostType::Stripes,
                             BoostType::ExtraMoves,    BoostType::ExtraTime,   BoostType::Bomb,
                             BoostType::Hand,          BoostType::Random_color};
  float y = 346;
  for (BoostType t : order) {
    const size_t i = static_cast<size_t>(t);
    if (i >= boosts.size()) continue;
    GameObject* row = UiKit::Element(panel, std::string("Row") + ToString(t), {0, y}, {430, 90});
    UIImage* icon = Image(row, "Icon", boosts[i].icon, {-176, 0}, {70, 70});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    Text* name = DarkLabel(row, "Name", boosts[i].name, {46, 26}, {340, 28}, 21, true);
    name->style.anchor = TextAnchor::MiddleLeft;
    // Hung under the name: one line or three (Russian), the text starts right below it.
    Text* what = DarkLabel(row, "Info", boosts[i].description, {46, -23}, {340, 62}, 15, true, kSoftText);
    what->style.anchor = TextAnchor::UpperLeft;
    what->style.wrap = true;
    y -= 92;
  }
  PopupKit::OkButton(w, panel, -392, {220, 72});
  PopupKit::CornerClose(w, panel, size);
}

// The stand-in store asks before a gem pack is bought; it says plainly that nothing is charged.
void BuildPurchaseConfirm(GameObject* layer) {
  GameObject* w = Window(layer, "PurchaseConfirm", PopupKit::WindowAnimations());
  const Vector2 size{440, 500};
  GameObject* panel = UiKit::Panel(w, "Image", {0, 0}, size, "StoreConfirmTitle");
  UIImage* gem = Image(panel, "Icon", Art::IconSprite(Art::Icon::Gem), {0, 130}, {100, 100});
  gem->preserveAspect = true;
  gem->raycastTarget = false;
  Text* pack = Label(panel, "Pack", "", {0, 50}, {380, 50}, 36, Color::white());
  pack->style.outline = 3;
  pack->style.outlineColor = UiKit::kOutline;
  Text* price = DarkLabel(panel, "Price", "", {0, 4}, {300, 40}, 30, false);
  Text* message = DarkLabel(panel, "Message", "", {0, -62}, {380, 80}, 19, false, kSoftText);
  message->style.wrap = true;
  auto* confirm = w->AddComponent<PurchaseConfirm>();
  Ref<PurchaseConfirm> c = confirm;
  GameObject* buy = UiKit::TextButton(panel, "Buy", "Buy", Art::ButtonColor::Green, {-96, -168}, {180, 80}, [c] {
                      if (c) c->Confirm();
                    })->gameObject();
  GameObject* cancel = UiKit::TextButton(panel, "Cancel", "Cancel", Art::ButtonColor::Red, {96, -168}, {180, 80}, [c] {
                         if (c) c->Cancel();
                       })->gameObject();
  GameObject* ok = UiKit::TextButton(panel, "Ok", "Ok", Art::ButtonColor::Blue, {0, -168}, {200, 80},
                                     On(w, [](AnimationManager& m) { m.CloseMenu(); }))
                       ->gameObject();
  ok->SetActive(false);
  confirm->pack = pack;
  confirm->price = price;
  confirm->message = message;
  confirm->buyButton = buy;
  confirm->cancelButton = cancel;
  confirm->okButton = ok;
}

// Said over a shop or the failure offer when its video button finds no video to show.
void BuildNoVideo(GameObject* layer) {
  GameObject* panel = PopupKit::MessageWindow(layer, "NoVideo", "WatchVideo", "VideoNotAvailable", 340);
  GameObject* w = panel->parent();
  PopupKit::OkButton(w, panel, -96);
  PopupKit::CornerClose(w, panel, {440, 340});
}

}  // namespace

void BuildShopPopups(GameObject* canvasGlobal, const std::vector<BoostProduct>& boosts, int lifeRefillCost) {
  BuildBoostInfo(canvasGlobal, boosts);
  BuildBoostShop(canvasGlobal, boosts);
  BuildLifeShop(canvasGlobal, lifeRefillCost);
  BuildGemsShop(canvasGlobal);
  BuildPurchaseConfirm(canvasGlobal);
  BuildNoVideo(canvasGlobal);
}

}  // namespace bg::Scenes
