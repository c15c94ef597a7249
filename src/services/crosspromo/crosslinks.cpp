/*
 * Fills and runs the panel of games and fits the module's canvas to the screen. Enabling the panel
 * subscribes it to its downloaders and starts both feeds; each answer is parsed into records,
 * which then fill the game entries or the banner. Disabling it removes the entries and the
 * subscriptions, so the next opening starts afresh. The container and the canvas register their
 * objects in Main, where the coin looks up the panel to open. The canvas recomputes its scale
 * every frame from the current screen size.
 */
#include "services/crosspromo/crosslinks.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "platform/links.h"
#include "services/crosspromo/crosspromo.h"
#include "services/crosspromo/picture_download.h"
#include "services/crosspromo/reports.h"

namespace bg::Crosspromo {
namespace {

void DestroyChildren(const Ref<GameObject>& parent) {
  if (!parent) return;
  for (GameObject* child : parent->children()) Destroy(child);
}

std::vector<GameObject*> LiveChildren(const GameObject* parent) {
  std::vector<GameObject*> live;
  for (GameObject* child : parent->children()) {
    // A destroyed child can still be listed by its parent, so it is left out here; otherwise
    // layout and counting would include entries that are on their way out.
    if (!child->destroyed()) live.push_back(child);
  }
  return live;
}

}  // namespace

// ---- one game

void CrossLinksAppPanel::SetAppName(const std::string& text) { SetLabelText(AppName, text); }
void CrossLinksAppPanel::SetAppPromoText(const std::string& text) { SetLabelText(AppPromoText, text); }

void CrossLinksAppPanel::SetAppIcon(const std::string& url) { DownloadPictureInto(*this, AppIcon, url); }

void CrossLinksAppPanel::OpenLink() {
  // The report goes first, before control passes to the link's target.
  Reports::ReportCrossLnikTransition(BundleName);
  Links::OpenURL(ButtonURL);
}

// ---- the banner

void BannerPanel::SetBannerImage(const std::string& url) {
  if (auto* image = GetComponent<UIImage>()) StartCoroutine(DownloadPicture(image, url));
}

void BannerPanel::OpenLink() {
  // Nothing to open before the banner feed has come.
  if (ButtonURL.empty()) return;
  Reports::ReportBannerTransition(BundleName);
  Links::OpenURL(ButtonURL);
}

// ---- the panel

std::function<void()>& CrossLinks::BackKeyTaken() {
  // A function-local static is built on first use, so the hook can be set from any other static's
  // initialisation. It starts empty, and Update tests it before calling.
  static std::function<void()> hook;
  return hook;
}

void CrossLinks::OnEnable() {
  if (LoadingAnimation) LoadingAnimation->SetActive(true);
  if (NoConnection) NoConnection->SetActive(false);
  // Without a server or a downloader no answer could ever come, so the panel goes straight to its
  // failure look instead of leaving the loading animation running.
  if (!Main::HasServer() || !crossLinksXMLDownloader || !bannerXMLDownloader) {
    OnCrossLinksXmlDownloadFailed();
    return;
  }
  // Passing this as the owner ties each handler to the panel, which lets UnsubscribeOwner remove
  // them later. The handlers capture this, so they must not outlive the panel's interest in the
  // feed. All three are in place before either download starts, so no answer can be missed.
  crossLinksXMLDownloader->OnCrossLinksXMLDownloaded.Subscribe(
      [this](const FeedDocument& d) { OnCrossLinksXMLLoaded(d); }, this);
  crossLinksXMLDownloader->OnCrossLinksXmlDownloadFailed.Subscribe([this] { OnCrossLinksXmlDownloadFailed(); }, this);
  bannerXMLDownloader->OnBannerXMLDownloaded.Subscribe([this](const FeedDocument& d) { OnBannerXMLLoaded(d); }, this);
  crossLinksXMLDownloader->DownloadCrossLinksXml();
  bannerXMLDownloader->DownloadBannerXml();
}

void CrossLinks::OnDisable() {
  DestroyChildren(BannerApps);
  DestroyChildren(Apps);
  // A panel put away before its feeds came must not be filled when they do.
  if (crossLinksXMLDownloader) {
    crossLinksXMLDownloader->OnCrossLinksXMLDownloaded.UnsubscribeOwner(this);
    crossLinksXMLDownloader->OnCrossLinksXmlDownloadFailed.UnsubscribeOwner(this);
  }
  if (bannerXMLDownloader) bannerXMLDownloader->OnBannerXMLDownloaded.UnsubscribeOwner(this);
}

void CrossLinks::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) {
    // The panel closes before the hook runs, so the hook's receiver already finds it inactive.
    ClosePanel();
    if (BackKeyTaken()) BackKeyTaken()();
  }
}

void CrossLinks::OnCrossLinksXMLLoaded(const FeedDocument& document) {
  Debugger::Log("Загружен CrossLinks XML:" + document.text);
  if (LoadingAnimation) LoadingAnimation->SetActive(false);
  CurrentCrossLinks = XMLParser::ParseCrossLinksXML(document);
  int number = 0;
  // A missing container or template ends the loop, since every further entry would fail the same
  // way. An entry without the app component is merely left unfilled, and the loop goes on.
  for (const CrossLink& link : CurrentCrossLinks) {
    if (!AppsContainer) break;
    GameObject* entry = Instantiate(AppPanel);
    if (!entry) {
      Debug::LogError("cross-promotion: no template " + AppPanel);
      break;
    }
    // Numbers start at 1 and follow feed order: the first game becomes App1, the second App2.
    entry->name = "App" + std::to_string(++number);
    entry->SetParent(AppsContainer.get(), false);
    auto* app = entry->GetComponent<CrossLinksAppPanel>();
    if (!app) continue;
    app->SetAppName(link.AppName);
    app->SetBundleName(link.BundleName);
    app->SetAppPromoText(link.PromoText);
    app->SetAppIcon(link.ImageURL);
    app->SetButtonURL(link.ButtonURL);
  }
  // One answer fills the panel once. Staying subscribed would append the whole list again if the
  // downloader announced another feed while the panel is open.
  if (crossLinksXMLDownloader) {
    crossLinksXMLDownloader->OnCrossLinksXMLDownloaded.UnsubscribeOwner(this);
    crossLinksXMLDownloader->OnCrossLinksXmlDownloadFailed.UnsubscribeOwner(this);
  }
  // The object's name tells the landscape form from the portrait one, so renaming it in the scene
  // turns this step off.
  if (gameObject()->name == "CrossLinksHorizontal") {
    auto* hack = GetComponent<HorizontalLayoutHack>();
    if (hack && hack->CommonAppsTable && hack->SideAppsTable) {
      // This is a separate list, so moving children to another parent does not shift the indices
      // used below. With five live entries the first two go to the side table and three stay; with
      // fewer than two nothing moves.
      const std::vector<GameObject*> common = LiveChildren(hack->CommonAppsTable.get());
      if (common.size() >= 2) {
        common[0]->SetParent(hack->SideAppsTable.get(), false);
        common[1]->SetParent(hack->SideAppsTable.get(), false);
      }
    }
  }
}

void CrossLinks::OnBannerXMLLoaded(const FeedDocument& document) {
  Debugger::Log("Загружен Banner XML:" + document.text);
  if (bannerXMLDownloader) bannerXMLDownloader->OnBannerXMLDownloaded.UnsubscribeOwner(this);
  CurrentBanner = XMLParser::ParseBannerXML(document);
  // Inside this class the plain name BannerPanel means the member, so the component type needs its
  // namespace in front.
  if (auto* banner = BannerPanel ? BannerPanel->GetComponent<Crosspromo::BannerPanel>() : nullptr) {
    banner->SetBannerImage(CurrentBanner.ImageURL);
    // A feed without a complete item gives an empty address here, and the banner's OpenLink then
    // does nothing.
    banner->SetButtonURL(CurrentBanner.ButtonURL);
    banner->SetBundleName(CurrentBanner.BundleName);
  }
  if (AdsLabel) AdsLabel->SetActive(true);
}

void CrossLinks::OnCrossLinksXmlDownloadFailed() {
  if (LoadingAnimation) LoadingAnimation->SetActive(false);
  if (NoConnection) NoConnection->SetActive(true);
}

void CrossLinks::ClosePanel() { gameObject()->SetActive(false); }

void CrossLinks::pushTwitterButton() {
  gameObject()->SetActive(false);
  Links::OpenURL(Main::twitterLink);
}

void CrossLinks::pushFacebookButton() {
  gameObject()->SetActive(false);
  Links::OpenURL(Main::facebookLink);
}

// ---- the parts

void ButtonsBar::OnEnable() {
  if (twitterButton) twitterButton->SetActive(Main::twitterButton);
  if (facebookButton) facebookButton->SetActive(Main::facebookButton);
}

void CrosslinksContainer::Awake() {
  // Coin::OpenCrosslinksPanel reads these two references, so they must be set before a tap can
  // open a panel.
  Main::CrosslinksHorizontal = CrossLinksHorizontal;
  Main::CrosslinksVertical = CrossLinksVertical;
}

void LoadingAnimation::Update() {
  const float dt = Time::deltaTime();
  // Multiplying by the frame time keeps the turning rate independent of the frame rate: a frame of
  // 0.02 seconds adds -2 to the outer circle and -1.6 to the inner one.
  if (OuterCircle) OuterCircle->transform().localRotation += -100 * dt;
  if (InnerCircle) InnerCircle->transform().localRotation += -80 * dt;
}

void StackLayout::LateUpdate() {
  float at = 0;
  for (GameObject* child : LiveChildren(gameObject())) {
    // An inactive child takes up no room: the position does not advance, and the next active one
    // closes the gap.
    if (!child->activeSelf()) continue;
    Vector3& p = child->transform().localPosition;
    // Depth is kept while the other two coordinates are overwritten. With a step of 100 and a
    // spacing of 10, a column stands at y 0, -110 and -220.
    p = vertical ? Vector3{0, -at, p.z} : Vector3{at, 0, p.z};
    at += step + spacing;
  }
}

// ---- the canvas

void CrosspromoCanvas::Awake() {
  Main::CrosspromoCanvas = gameObject();
  GetCurrentResolution();
}

void CrosspromoCanvas::Update() {
  // A window can turn: the layout follows the screen.
  GetCurrentResolution();
}

bool CrosspromoCanvas::ScreenIsLandscape() {
  const World* w = World::Current();
  return w && w->screenWidth > w->screenHeight;
}

void CrosspromoCanvas::GetCurrentResolution() {
  // The reference size must be chosen before ScaleFactor is called, because that divides by it. A
  // square screen, or no current world, counts as portrait.
  referenceResolution = ScreenIsLandscape() ? Vector2{1920, 1080} : Vector2{1080, 1920};
  if (Content) {
    const float k = ScaleFactor();
    Content->transform().localScale = {k, k, 1};
  }
}

float CrosspromoCanvas::ScaleFactor() const {
  const World* w = World::Current();
  if (!w) return 1;
  // The smaller ratio makes the whole reference area fit. A portrait screen of 1080 by 2400 gives
  // 1 and 1.25, so the scale is 1 and the spare height stays free.
  return std::min(static_cast<float>(w->screenWidth) / referenceResolution.x,
                  static_cast<float>(w->screenHeight) / referenceResolution.y);
}

Vector2 CrosspromoCanvas::ScreenToContent(Vector2 screen) const {
  const World* w = World::Current();
  const float k = ScaleFactor();
  // A screen of zero size gives a scale of 0, which must not reach the division below.
  if (!w || k <= 0) return screen;
  // The origin moves to the screen's centre, then the scale is undone. On a 540 by 960 screen the
  // scale is 0.5, and the upper right corner (540, 960) becomes (540, 960) in the content: 270 /
  // 0.5 and 480 / 0.5.
  return {(screen.x - w->screenWidth * 0.5f) / k, (screen.y - w->screenHeight * 0.5f) / k};
}

}  // namespace bg::Crosspromo
