// The cross-promotion's own layer: the coin, the cross-links panel in its portrait and landscape
// forms, and the push offer, laid out on the module's 1080 x 1920 (or 1920 x 1080) reference
// screen and scaled to the real one.
//
// The coin's taps: a tap opens the panel (`OpenCrosslinksPanel`); a finger resting on it stops
// its spin for a while (`SetZeroSpeed`); the panel's "All our games" button opens the maker's page
// in the store (`OpenStorePage`).
#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "services/crosspromo/coin.h"
#include "services/crosspromo/crosslinks.h"
#include "services/crosspromo/crosspromo.h"
#include "services/crosspromo/push_campaigns.h"
#include "ui/animation_manager.h"

namespace bg::Scenes {
namespace {

using namespace Crosspromo;
using UiKit::Element;
using UiKit::Image;
using UiKit::Label;

// The entry's builder is registered under this name and each panel is given the same name as its
// template, so both uses must agree.
constexpr const char* kAppPanelTemplate = "Prefabs/Crosspromo/AppPanel";
constexpr Vector2 kEntrySize{880, 230};
// Entries are 230 tall, so this step leaves a gap of 20 between them.
constexpr float kEntryStep = 250;

// A handler that reaches its component only while it lives.
template <typename T>
std::function<void()> On(T* component, void (T::*action)()) {
  const Ref<T> ref = component;
  return [ref, action] {
    if (ref) (ref.get()->*action)();
  };
}

AnimatorControllerPtr CoinSpin() {
  // Made on the first call and shared by later ones.
  static const AnimatorControllerPtr c = [] {
    // The last two keys hold the same scale, so the coin rests at full width from 0.9 to 2.4
    // before the loop turns it again.
    auto ctl = std::make_shared<AnimatorController>();
    // A coin turning about its upright axis: it narrows to its edge and widens again.
    ctl->idle =
        ClipBuilder("spin").Scale({{0, {1, 1}}, {0.45f, {0.12f, 1}}, {0.9f, {1, 1}}, {2.4f, {1, 1}}}).Loop().Build();
    return ctl;
  }();
  return c;
}

// A label of the module's reference screen, whose pixels are twice the game's.
Text* BigLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
               float fontSize, Color color = Color::white(), bool localised = false,
               TextAnchor anchor = TextAnchor::MiddleCenter) {
  Text* t = Label(parent, name, text, pos, size, fontSize, color, localised, anchor);
  // Large lettering, from 52 up, gets the thicker outline. Callers that want plain dark text set
  // the outline back to 0 afterwards.
  t->style.outline = fontSize >= 52 ? 4.0f : 2.0f;
  return t;
}

// A window panel with its title ribbon, drawn at the game's size and doubled.
GameObject* BigPanel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& title,
                     bool localised) {
  GameObject* panel = UiKit::Image(parent, name, Art::PanelSprite(), pos, size, true)->gameObject();
  // The ribbon's holder is scaled by two, so what goes inside is given at half size: a panel 980
  // wide passes 490, which shows as 980. The holder's own position is not doubled, and so uses the
  // panel's full measures.
  GameObject* ribbon = Element(panel, "Title", {0, size.y / 2 - 16}, {size.x / 2, 16});
  ribbon->transform().localScale = {2, 2, 1};
  UiKit::RibbonTitle(ribbon, {size.x / 2, 16}, title, localised);
  return panel;
}

// Builds one game's entry without a parent, as the template for the lists. The texts start empty
// and the icon is a bare frame; the component receives the objects that are to carry the game's
// own name, picture and promo text.
GameObject* BuildAppPanel() {
  GameObject* entry = Image(nullptr, "AppPanel", Art::CrosspromoCardSprite(), {0, 0}, kEntrySize, true)->gameObject();
  auto* app = entry->AddComponent<CrossLinksAppPanel>();
  UIImage* icon = Image(entry, "AppIcon", Art::CrosspromoIconFrameSprite(), {-330, 0}, {190, 190});
  // The icon takes no touches, so a tap on it reaches the button on the card beneath.
  icon->raycastTarget = false;
  app->AppIcon = icon->gameObject();
  app->AppName =
      BigLabel(entry, "AppName", "", {40, 62}, {520, 66}, 50, UiKit::kTextDark, false, TextAnchor::MiddleLeft)
          ->gameObject();
  app->AppName->GetComponent<Text>()->style.outline = 0;
  Text* promo = BigLabel(entry, "AppPromoText", "", {40, -36}, {520, 126}, 31, Color(0.45f, 0.25f, 0.36f, 1), false,
                         TextAnchor::UpperLeft);
  promo->style.wrap = true;
  promo->style.outline = 0;
  app->AppPromoText = promo->gameObject();
  Button* play =
      UiKit::IconButton(entry, "Open", Art::UiIcon::Play, {350, 0}, 130, On(app, &CrossLinksAppPanel::OpenLink));
  (void)play;
  // The whole card opens the same link as its play button, so a tap beside the button works too.
  entry->AddComponent<Button>()->onClick.Subscribe(On(app, &CrossLinksAppPanel::OpenLink));
  return entry;
}

// What the caller still needs once a form is built: the component, to connect it to the container,
// and the window, to hang further parts on.
struct PanelParts {
  CrossLinks* links = nullptr;
  GameObject* panel = nullptr;
};

// What both forms of the panel have: the veil, the window, the list, the banner, the loading and
// no-connection states and the bar of buttons.
PanelParts BuildCrossLinksPanel(GameObject* content, const char* name, Vector2 size, Vector2 listAt, Vector2 bannerAt,
                                Vector2 bannerSize, Vector2 barAt, Vector2 stateAt, CrossLinksXMLDownloader* feed,
                                BannerXMLDownloader* bannerFeed) {
  GameObject* root = Element(content, name, {0, 0}, {size.x + 200, size.y + 400});
  // The veil is far larger than the reference screen, so it also covers what lies beyond the
  // content on screens of another shape.
  UIImage* veil = Image(root, "Veil", Art::VeilSprite(), {0, 0}, {4000, 4000});
  veil->color = Color(0.05f, 0, 0.06f, 0.6f);
  auto* links = root->AddComponent<CrossLinks>();
  links->crossLinksXMLDownloader = feed;
  links->bannerXMLDownloader = bannerFeed;
  links->AppPanel = kAppPanelTemplate;
  GameObject* panel = BigPanel(root, "Panel", {0, 0}, size, "MoreGames", true);

  GameObject* apps = Element(panel, "Apps", listAt, {kEntrySize.x, kEntrySize.y});
  auto* stack = apps->AddComponent<StackLayout>();
  stack->step = kEntryStep;
  // One object fills both roles here. The landscape form later hands it on as the common table,
  // with a second column beside it.
  links->AppsContainer = apps;
  links->Apps = apps;

  // Until its picture comes the banner is an empty card (a banner picture has no borders to slice).
  UIImage* bannerImage = Image(panel, "BannerPanel", Art::CrosspromoCardSprite(), bannerAt, bannerSize, true);
  bannerImage->color = Color(1, 1, 1, 0.6f);
  auto* banner = bannerImage->gameObject()->AddComponent<BannerPanel>();
  bannerImage->gameObject()->AddComponent<Button>()->onClick.Subscribe(On(banner, &BannerPanel::OpenLink));
  links->BannerPanel = bannerImage->gameObject();
  // The pill is placed from the banner's upper right corner: on the 880 x 367 banner its centre
  // falls at (310, 153.5), which leaves 15 between its right edge and the banner's.
  UIImage* adsPill = Image(bannerImage->gameObject(), "AdsLabel", Art::CounterPillSprite(),
                           {bannerSize.x / 2 - 130, bannerSize.y / 2 - 30}, {230, 48}, true);
  adsPill->color = Color(0.1f, 0.02f, 0.1f, 0.7f);
  // Taps on the pill go through to the banner's button.
  adsPill->raycastTarget = false;
  BigLabel(adsPill->gameObject(), "Text", "Advertisement", {0, 1}, {210, 40}, 28, Color(1, 1, 1, 0.9f), true);
  adsPill->gameObject()->SetActive(false);
  links->AdsLabel = adsPill->gameObject();

  GameObject* loading = Element(panel, "LoadingAnimation", stateAt, {160, 160});
  auto* spinner = loading->AddComponent<LoadingAnimation>();
  UIImage* outer = Image(loading, "OuterCircle", Art::CrosspromoRingSprite(true), {0, 0}, {160, 160});
  UIImage* inner = Image(loading, "InnerCircle", Art::CrosspromoRingSprite(false), {0, 0}, {160, 160});
  outer->raycastTarget = inner->raycastTarget = false;
  outer->color = Color(0.58f, 0.24f, 0.37f, 1);
  spinner->OuterCircle = outer->gameObject();
  spinner->InnerCircle = inner->gameObject();
  links->LoadingAnimation = loading;
  // This text stands in the same spot as the loading rings, so it starts hidden while they start
  // shown.
  Text* offline =
      BigLabel(panel, "NoConnection", "CrosspromoNoConnection", stateAt, {760, 200}, 44, UiKit::kTextDark, true);
  offline->style.wrap = true;
  offline->style.outline = 0;
  offline->gameObject()->SetActive(false);
  links->NoConnection = offline->gameObject();

  GameObject* bar = Element(panel, "ButtonsBar", barAt, {900, 130});
  auto* buttons = bar->AddComponent<ButtonsBar>();
  buttons->facebookButton = UiKit::TextButton(bar, "Facebook", "", Art::ButtonColor::Blue, {-330, 0}, {220, 116},
                                              On(links, &CrossLinks::pushFacebookButton))
                                ->gameObject();
  // The button's own caption is empty; the letter is a separate label, not localised, so it shows
  // as written.
  BigLabel(buttons->facebookButton.get(), "Text", "f", {0, 4}, {200, 100}, 70);
  buttons->twitterButton = UiKit::TextButton(bar, "Twitter", "", Art::ButtonColor::Blue, {330, 0}, {220, 116},
                                             On(links, &CrossLinks::pushTwitterButton))
                               ->gameObject();
  BigLabel(buttons->twitterButton.get(), "Text", "t", {0, 4}, {200, 100}, 70);
  UiKit::TextButton(bar, "AllOurGames", "AllOurGames", Art::ButtonColor::Green, {0, 0}, {400, 116}, [] {
    // The coin is read at the moment of the press, so the button does nothing while there is none.
    if (Main::TandelCoin) Main::TandelCoin->OpenStorePage();
  });

  UiKit::IconButton(panel, "Close", Art::UiIcon::Close, {size.x / 2 - 50, size.y / 2 - 40}, 120,
                    On(links, &CrossLinks::ClosePanel));
  // The form is closed only after its parts are built and connected, so opening it needs no more
  // than making the root active.
  root->SetActive(false);
  return {links, panel};
}

// Builds the push offer in two levels. The root stays active and carries PushCampaigns, while the
// veil and the offer beneath it start hidden, so the component that handles the campaigns does not
// sit on an object that is switched off. The feed is connected later, by BuildCrosspromo.
void BuildPushPanel(GameObject* content) {
  GameObject* root = Element(content, "PushMessages", {0, 0}, {1080, 1920});
  Main::PushMessages = root;
  UIImage* veil = Image(root, "Veil", Art::VeilSprite(), {0, 0}, {4000, 4000});
  veil->color = Color(0.05f, 0, 0.06f, 0.6f);
  veil->gameObject()->SetActive(false);
  GameObject* offer = Element(root, "PushPanel", {0, 0}, {1080, 1920});
  auto* push = offer->AddComponent<PushPanel>();
  // The veil is the offer's sibling, not its child, so showing or hiding the offer does not carry
  // it along; the panel needs this reference to reach it.
  push->Veil = veil->gameObject();
  const Vector2 size{940, 1280};
  GameObject* panel = BigPanel(offer, "Panel", {0, 0}, size, "", false);
  // The window is built with an empty title, and the ribbon's text becomes the place for the
  // game's name. The path relies on the object names that BigPanel and RibbonTitle give, so
  // renaming one of them breaks this lookup.
  push->AppName = panel->Find("Title/Ribbon/Title");
  // The glow shares the icon's centre and is 60 larger, so a rim of 30 shows on each side.
  UIImage* glow = Image(panel, "Glow", Art::CrosspromoIconFrameSprite(), {0, 230}, {460, 460});
  glow->color = Color(1, 0.85f, 0.95f, 0.5f);
  glow->raycastTarget = false;
  UIImage* icon = Image(panel, "AppIcon", Art::CrosspromoIconFrameSprite(), {0, 230}, {400, 400});
  icon->raycastTarget = false;
  push->AppIcon = icon->gameObject();
  Text* promo = BigLabel(panel, "AppPromoText", "", {0, -150}, {800, 250}, 46, UiKit::kTextDark);
  promo->style.wrap = true;
  promo->style.outline = 0;
  push->AppPromoText = promo->gameObject();
  Button* open = UiKit::TextButton(panel, "Open", "", Art::ButtonColor::Green, {0, -430}, {560, 170},
                                   On(push, &PushPanel::OpenLink));
  push->ButtonText = BigLabel(open->gameObject(), "Text", "", {0, 6}, {500, 130}, 66)->gameObject();
  UiKit::IconButton(panel, "Close", Art::UiIcon::Close, {size.x / 2 - 50, size.y / 2 - 40}, 120,
                    On(push, &PushPanel::CloseWindow));
  offer->SetActive(false);

  // Added last, when the offer it points to is complete and already hidden.
  auto* campaigns = root->AddComponent<PushCampaigns>();
  campaigns->pushPanel = offer;
  campaigns->pushPanelScript = push;
}

}  // namespace

void RegisterCrosspromoPrefabs(World& world) {
  // The world is given a builder, not a finished entry, so nothing is made at this point.
  world.RegisterPrefab(kAppPanelTemplate, [] { return BuildAppPanel(); });
}

// Builds the layer from the outside in: canvas and content, the feeds, the coin, both forms of the
// panel and the push offer. The feeds come before the panels because each panel stores pointers to
// them as it is built.
void BuildCrosspromo(GameObject* parent, int order, Vector2 coinAt) {
  Initialise::Ensure();
  // A back-key press used up by the cross-links panel sets the mark the game's own windows use, so
  // the map does not act on the same press.
  CrossLinks::BackKeyTaken() = [] { AnimationManager::PopupClosedByEscape = true; };
  GameObject* layer = SceneKit::MakeCanvas("CrosspromoCanvas", order);
  if (parent) layer->SetParent(parent);
  GameObject* content = Element(layer, "Content", {0, 0}, {1080, 1920});
  auto* canvas = layer->AddComponent<CrosspromoCanvas>();
  canvas->Content = content;
  canvas->GetCurrentResolution();
  // Both forms of the panel share this feed and the banner's, so they draw on the same downloaders
  // whichever way the screen is turned.
  auto* feed = layer->AddComponent<CrossLinksXMLDownloader>();
  auto* bannerFeed = layer->AddComponent<BannerXMLDownloader>();
  auto* pushFeed = layer->AddComponent<PushCampaignsXMLDownloader>();

  // The coin stands where the screen leaves a corner free; without a server there is nothing
  // behind it, so it is not shown.
  UIImage* coinImage = Image(content, "TandelCoin", Art::CrosspromoCoinSprite(), coinAt, {170, 170});
  coinImage->preserveAspect = true;
  auto* coin = coinImage->gameObject()->AddComponent<Coin>();
  coin->spin = coinImage->gameObject()->AddComponent<Animator>();
  coin->spin->controller = CoinSpin();
  coinImage->gameObject()->AddComponent<Button>()->onClick.Subscribe(On(coin, &Coin::OpenCrosslinksPanel));
  coinImage->gameObject()->SetActive(!CrosspromoSettings::Url().empty());

  auto* container = layer->AddComponent<CrosslinksContainer>();
  // Both forms are built at the start, each for its own reference screen: 980 wide leaves 50 on
  // either side of 1080, and the landscape form's 1840 leaves 40 on either side of 1920.
  const PanelParts vertical = BuildCrossLinksPanel(content, "CrossLinksVertical", {980, 1640}, {0, 560}, {0, -290},
                                                   {880, 367}, {0, -665}, {0, 300}, feed, bannerFeed);
  const PanelParts horizontal = BuildCrossLinksPanel(content, "CrossLinksHorizontal", {1840, 1000}, {450, 280},
                                                     {-450, -275}, {800, 333}, {450, -400}, {0, 60}, feed, bannerFeed);
  // The landscape panel keeps its first two games in a column beside the list, over the banner.
  GameObject* side = Element(horizontal.panel, "SideApps", {-450, 280}, {kEntrySize.x, kEntrySize.y});
  // The side column uses the same step as the main list, so their rows line up. The columns'
  // centres are 900 apart and the entries 880 wide, which leaves 20 between them.
  side->AddComponent<StackLayout>()->step = kEntryStep;
  auto* hack = horizontal.links->gameObject()->AddComponent<HorizontalLayoutHack>();
  hack->CommonAppsTable = horizontal.links->AppsContainer;
  hack->SideAppsTable = side;
  horizontal.links->BannerApps = side;
  container->CrossLinksVertical = vertical.links->gameObject();
  container->CrossLinksHorizontal = horizontal.links->gameObject();
  // Awake is called by hand once both forms are set, since neither existed when the container was
  // added to the layer.
  container->Awake();

  BuildPushPanel(content);
  (void)pushFeed;
  // PushCampaigns was made inside BuildPushPanel, which returns nothing, so it is fetched by its
  // object's name. The lookup is used unchecked: the name here must stay the one given there.
  content->Find("PushMessages")->GetComponent<PushCampaigns>()->pushCampaignsXMLDownloader = pushFeed;
}

}  // namespace bg::Scenes
