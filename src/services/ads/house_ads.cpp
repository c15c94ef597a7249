/*
 * A stand-alone ad network that draws its own interstitials, rewarded videos and banners for the
 * game's other titles. A load goes through Shared::Answer, which waits on a coroutine of
 * HouseAdHost and then reports a fill or a failure according to the mode and the device's network.
 * Showing a full-screen ad builds a HouseAdView, whose Link carries the reward and the close back
 * to the ad. Ads, views and pending answers can outlive one another, so callbacks hold weak
 * pointers to a small Core. The end of the file keeps the installed network and picks one for each
 * run.
 */
#include "services/ads/house_ads.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "art/sprites.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/reachability.h"
#include "services/ads/admob_wrapper.h"

namespace bg {

// These words are also what ParseAdsMode accepts, so changing one changes the accepted input.
const char* ToString(AdsMode mode) {
  switch (mode) {
    case AdsMode::Fill: return "fill";
    case AdsMode::Fail: return "fail";
    case AdsMode::Never: return "never";
    case AdsMode::Off: return "off";
  }
  return "?";
}

// An unknown word gives nothing, and so does "off" when allowOff is false.
std::optional<AdsMode> ParseAdsMode(std::string_view word, bool allowOff) {
  for (AdsMode m : {AdsMode::Fill, AdsMode::Fail, AdsMode::Never, AdsMode::Off})
    if (word == ToString(m) && (allowOff || m != AdsMode::Off)) return m;
  return std::nullopt;
}

namespace {

constexpr int kFullScreenOrder = 300;  // over the loading screen and every scene's layers
constexpr int kBannerOrder = 250;
constexpr const char* kGameNames[Art::kHouseAdGames] = {"Comet Garden", "Tiny Tides"};
constexpr const char* kTaglines[Art::kHouseAdGames] = {"Grow a garden of shooting stars",
                                                       "Sweets, bubbles and a lagoon to save"};

// No ad network can fill a request without a network: the device's reachability decides.
bool DeviceOffline() { return Device::InternetReachability() == NetworkReachability::NotReachable; }

// Runs the network's answers: a routine per pending load, on an object that outlives scene loads;
// and watches the device's network, so that banners go while it is away and loads that failed for
// want of it are asked again when it is back.
class HouseAdHost : public Component {
 public:
  void Update() override;
  // Called with the device offline (true) or online, a few times a second.
  static Event<bool>& NetworkChecked() {
    // Never torn down: ads held by other statics let go of it as the program exits.
    static auto* e = new Event<bool>;
    return *e;
  }

 private:
  // Reading the routing tables every frame would cost a still screen its calm.
  static constexpr double kCheckEvery = 0.25;
  // Below 0 until the first check, so a new host checks in its first Update.
  double checkedAt_ = -1;
};

void HouseAdHost::Update() {
  const World* w = World::Current();
  const double now = w ? w->time.unscaledTime : 0;
  // After a check at 10.00 s, an Update at 10.20 does nothing and the first one at 10.25 or later
  // checks again. Unscaled time keeps the checks going while game time is stopped.
  if (checkedAt_ >= 0 && now - checkedAt_ < kCheckEvery) return;
  checkedAt_ = now;
  NetworkChecked().Invoke(DeviceOffline());
}

// The host is made on the first answer that needs it. Until then nobody raises NetworkChecked, so
// in the Never mode the checks do not start on this network's account.
HouseAdHost* Host() {
  World* w = World::Current();
  if (!w) return nullptr;
  if (HouseAdHost* h = w->FindObjectOfType<HouseAdHost>(true)) return h;
  GameObject* g = NewGameObject("HouseAdNetwork");
  w->DontDestroyOnLoad(g);
  return g->AddComponent<HouseAdHost>();
}

// Both parameters are taken by value, so they live in the coroutine's own frame and the callback
// survives the caller's return. The wait is in real time, so a paused game still gets its answers.
Routine After(double seconds, std::function<void()> then) {
  co_await WaitForSecondsRealtime(seconds);
  then();
}

GameObject* Element(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = NewGameObject(name, parent);
  g->transform().localPosition = {pos.x, pos.y, 0};
  g->AddComponent<RectTransform>()->size = size;
  return g;
}

UIImage* Picture(GameObject* parent, const std::string& name, SpritePtr sprite, Vector2 pos, Vector2 size,
                 bool sliced = false) {
  auto* im = Element(parent, name, pos, size)->AddComponent<UIImage>();
  im->sprite = std::move(sprite);
  if (sliced) im->type = UIImage::Type::Sliced;
  return im;
}

Text* Words(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            float fontSize, Color color = Color::white(), TextAnchor anchor = TextAnchor::MiddleCenter) {
  auto* t = Element(parent, name, pos, size)->AddComponent<Text>();
  t->text = text;
  t->color = color;
  t->style.size = fontSize;
  t->style.anchor = anchor;
  // Large text gets the thicker outline: a title at 34 gets 2, a tagline at 18 gets 1.
  t->style.outline = fontSize >= 26 ? 2.0f : 1.0f;
  t->style.outlineColor = Color(0.05f, 0.02f, 0.1f, 0.85f);
  return t;
}

// A phone shows a banner's size in density-independent units; the frame is a phone 360 units wide.
float Density(const World& w) { return static_cast<float>(w.screenWidth) / 360.0f; }

}  // namespace

// Held jointly by the network and each ad it makes, so an ad that outlives its network can still
// call it. The three pointers lead into the network and are nulled by its destructor; a load asked
// after that is dropped, as in the Never mode.
struct HouseAdNetwork::Shared {
  AdsMode* mode = nullptr;  // the network's, while it lives
  double* delay = nullptr;
  int* asked = nullptr;
  int nextPoster = 0;
  // Schedules `answer` with the outcome the mode gives now; a network that never answers drops it.
  // A device without a network gets no fill, whatever the mode: `offline` says the failure was that.
  void Answer(std::function<void(bool filled, bool offline)> answer) {
    // Counted before the mode is looked at, so requests that get no answer are included.
    if (asked) ++*asked;
    const AdsMode m = mode ? *mode : AdsMode::Never;
    if (m == AdsMode::Never || m == AdsMode::Off) return;
    HouseAdHost* host = Host();
    if (!host) return;
    // Fill or fail is fixed when the load is asked, while the device's network is read when the
    // delay is over. A request in Fill mode whose device has gone offline by then gets filled =
    // false, offline = true; one in Fail mode online gets false, false.
    const bool fill = m == AdsMode::Fill;
    host->StartCoroutine(After(delay ? *delay : 1, [answer = std::move(answer), fill] {
      const bool offline = DeviceOffline();
      answer(fill && !offline, offline);
    }));
  }
  // One counter serves all kinds of ad, so successive ads take turns: with two games the calls
  // give 0, 1, 0, 1.
  int TakePoster() { return nextPoster++ % Art::kHouseAdGames; }
};

// What a full-screen view calls back when it ends. An interstitial leaves rewarded empty, so
// Finish tests each function before calling it.
struct HouseAdView::Link {
  std::function<void()> rewarded;
  std::function<void()> closed;
};

namespace {

constexpr const char* kNoFill = "house network: no ad to fill this request";

// Builds the full-screen ad and returns its view.
HouseAdView* OpenFullScreen(HouseAdView::Kind kind, int game, std::shared_ptr<HouseAdView::Link> link) {
  World* w = World::Current();
  // Callers raise OnAdOpening only when a view comes back.
  if (!w) return nullptr;
  // Positions below are measured from the middle of the screen, so the edges lie at plus and minus
  // W/2 and H/2.
  const float W = static_cast<float>(w->screenWidth), H = static_cast<float>(w->screenHeight);
  GameObject* root = NewGameObject("HouseAd");
  w->DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = kFullScreenOrder;
  // The ad takes the whole screen and every press on it.
  Picture(root, "Backdrop", nullptr, {0, 0}, {W * 2, H * 2})->color = Color(0.02f, 0.01f, 0.04f, 0.98f);
  // A video leaves room above its poster for the countdown.
  const bool video = kind == HouseAdView::Kind::RewardedVideo;
  // Keeps 20 units free on each side and the poster's 480 by 700 shape. On a screen 720 wide an
  // interstitial's poster is 480 by 700; a video's is 430 by about 627.
  const float posterW = std::min(W - 40, video ? 430.0f : 480.0f), posterH = posterW * 700.0f / 480.0f;
  UIImage* poster =
      Picture(root, "Poster", Art::HouseAdPosterSprite(game), {0, video ? -20.0f : 10.0f}, {posterW, posterH});
  poster->preserveAspect = true;
  GameObject* p = poster->gameObject();
  // The game's name reads on a dark band across the foot of the poster.
  UIImage* band = Picture(p, "Band", Art::HouseAdBannerSprite(game), {0, -posterH / 2 + 74}, {posterW - 24, 128}, true);
  band->color = Color(0.2f, 0.2f, 0.25f, 0.8f);
  Picture(p, "Icon", Art::HouseAdIconSprite(game), {-posterW / 2 + 70, -posterH / 2 + 74}, {96, 96});
  Words(p, "Title", kGameNames[game], {40, -posterH / 2 + 92}, {posterW - 180, 44}, 34, Color::white(),
        TextAnchor::MiddleLeft)
      ->style.outline = 3;
  Words(p, "Tagline", kTaglines[game], {40, -posterH / 2 + 50}, {posterW - 180, 30}, 18, Color(1, 0.95f, 0.85f, 1),
        TextAnchor::MiddleLeft);
  Words(root, "Advertisement", "Advertisement", {-W / 2 + 90, H / 2 - 30}, {160, 30}, 18, Color(1, 1, 1, 0.8f));
  auto* view = root->AddComponent<HouseAdView>();
  view->kind = kind;
  // SecondsLeft and Update count from this moment in unscaled time, so stopping game time does not
  // hold the ad up.
  view->shownAt = w->time.unscaledTime;
  view->link = std::move(link);
  // The button keeps a Ref instead of a bare pointer, so a press after the view is gone finds it
  // empty and does nothing.
  Ref<HouseAdView> self = view;
  UIImage* close =
      Picture(root, "Close", Art::IconButtonSprite(Art::UiIcon::Close), {W / 2 - 46, H / 2 - 46}, {64, 64});
  close->preserveAspect = true;
  close->gameObject()->AddComponent<Button>()->onClick.Subscribe([self] {
    if (self) self->CloseNow();
  });
  view->closeButton = close->gameObject();
  // A video keeps its close button from the start; pressing it goes through CloseNow, which ends
  // the ad without the reward.
  if (kind == HouseAdView::Kind::Interstitial) {
    close->gameObject()->SetActive(false);  // shows after the first seconds, as the network's do
  } else {
    UIImage* badge = Picture(root, "Countdown", Art::HouseAdCountdownSprite(), {-W / 2 + 180, H / 2 - 76}, {64, 64});
    // A first text that Update replaces with the seconds really left.
    view->countdown = Words(badge->gameObject(), "Seconds", "15", {0, 2}, {64, 40}, 30);
    Words(root, "RewardIn", "Reward in", {-W / 2 + 80, H / 2 - 76}, {130, 26}, 20, Color(1, 1, 1, 0.9f),
          TextAnchor::MiddleLeft);
    UIImage* frame = Picture(root, "Bar", Art::ScoreBarFrameSprite(), {0, -H / 2 + 40}, {W - 80, 26}, true);
    // 12 units narrower than the frame, which leaves a rim of 6 at each end.
    UIImage* fill = Picture(frame->gameObject(), "Fill", Art::ScoreBarFillSprite(), {0, 0}, {W - 92, 16});
    fill->type = UIImage::Type::Filled;
    fill->fillAmount = 0;
    view->progress = fill;
  }
  return view;
}

// An ad for one showing: it goes from loading to loaded to used and cannot be loaded again after
// that. AdMobInterstitial therefore needs a new object for each show.
class HouseInterstitial : public InterstitialAd {
 public:
  // The part that callbacks may find after the ad has gone. They hold it weakly and also test ad,
  // which the destructor clears.
  struct Core {
    HouseInterstitial* ad = nullptr;
    bool loading = false, loaded = false, used = false;
    bool failedOffline = false;  // asked again once the device is back online
  };
  HouseInterstitial(std::shared_ptr<HouseAdNetwork::Shared> shared) : shared_(std::move(shared)) {
    core_->ad = this;
    std::weak_ptr<Core> weak = core_;
    HouseAdHost::NetworkChecked().Subscribe(
        [weak](bool offline) {
          auto c = weak.lock();
          if (!c || !c->ad || offline || !c->failedOffline) return;
          // Lowered before the load, whose answer may raise it again; otherwise each later check
          // would ask anew.
          c->failedOffline = false;
          c->ad->LoadAd(AdRequest{});
        },
        core_.get());
  }
  // The host's event lives to the end of the program, so the subscription has to be taken out here
  // under the same owner key.
  ~HouseInterstitial() override {
    HouseAdHost::NetworkChecked().UnsubscribeOwner(core_.get());
    core_->ad = nullptr;
  }

  void LoadAd(const AdRequest& /*request*/) override {
    // A second request while one is under way, or for an ad already loaded or shown, is ignored,
    // so one load gives one notification.
    if (core_->loading || core_->loaded || core_->used) return;
    core_->loading = true;
    std::weak_ptr<Core> weak = core_;
    shared_->Answer([weak](bool filled, bool offline) {
      auto c = weak.lock();
      if (!c || !c->ad) return;
      // The state is settled before the events, so a handler that asks for a load or calls
      // IsLoaded sees the finished outcome.
      c->loading = false;
      c->loaded = filled;
      // Only a failure for want of a network is retried on reconnecting; a refusal by the mode is
      // left to the caller.
      c->failedOffline = !filled && offline;
      if (filled)
        c->ad->OnAdLoaded.Invoke();
      else
        c->ad->OnAdFailedToLoad.Invoke(kNoFill);
    });
  }
  // One loaded before the network went away is not shown without it.
  bool IsLoaded() const override { return core_->loaded && !DeviceOffline(); }
  void Show() override {
    if (!IsLoaded()) return;
    // The ad is spent from here on, even if no view can be opened.
    core_->loaded = false;
    core_->used = true;
    auto link = std::make_shared<HouseAdView::Link>();
    // The view survives scene loads and may outlast the ad. Its close is then reported to nobody,
    // which is why AdMobInterstitial keeps replaced ads in shownAds for a while.
    std::weak_ptr<Core> weak = core_;
    link->closed = [weak] {
      if (auto c = weak.lock(); c && c->ad) c->ad->OnAdClosed.Invoke();
    };
    if (OpenFullScreen(HouseAdView::Kind::Interstitial, shared_->TakePoster(), link)) OnAdOpening.Invoke();
  }

 private:
  std::shared_ptr<HouseAdNetwork::Shared> shared_;
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

// Unlike an interstitial, this object is used again: showing clears loaded, and the next LoadAd
// starts over. The network owns one for its whole life.
class HouseRewardedVideo : public RewardBasedVideoAd {
 public:
  struct Core {
    HouseRewardedVideo* video = nullptr;
    bool loading = false, loaded = false;
  };
  HouseRewardedVideo(std::shared_ptr<HouseAdNetwork::Shared> shared) : shared_(std::move(shared)) {
    core_->video = this;
  }
  ~HouseRewardedVideo() override { core_->video = nullptr; }

  void LoadAd(const AdRequest& /*request*/, const std::string& /*adUnitId*/) override {
    if (core_->loading || core_->loaded) return;
    core_->loading = true;
    std::weak_ptr<Core> weak = core_;
    // The offline mark is not used here, since AdMobRewardVideo asks again by itself after a
    // failure.
    shared_->Answer([weak](bool filled, bool /*offline*/) {
      auto c = weak.lock();
      if (!c || !c->video) return;
      // Lowered before the events because AdMobRewardVideo's failure handler may call LoadAd from
      // inside them, and that call would be ignored while loading is still true.
      c->loading = false;
      c->loaded = filled;
      if (filled)
        c->video->OnAdLoaded.Invoke();
      else
        c->video->OnAdFailedToLoad.Invoke(kNoFill);
    });
  }
  bool IsLoaded() const override { return core_->loaded; }
  void Show() override {
    if (!core_->loaded) return;
    // Cleared first, so a second Show does not open another view and a new load is accepted while
    // this video plays.
    core_->loaded = false;
    auto link = std::make_shared<HouseAdView::Link>();
    std::weak_ptr<Core> weak = core_;
    link->rewarded = [weak] {
      if (auto c = weak.lock(); c && c->video) c->video->OnAdRewarded.Invoke();
    };
    link->closed = [weak] {
      if (auto c = weak.lock(); c && c->video) c->video->OnAdClosed.Invoke();
    };
    if (!OpenFullScreen(HouseAdView::Kind::RewardedVideo, shared_->TakePoster(), link)) return;
    OnAdOpening.Invoke();
    OnAdStarted.Invoke();
  }

 private:
  std::shared_ptr<HouseAdNetwork::Shared> shared_;
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

// Stands on the screen when it is wanted, loaded and the device is online. Show, a filled load and
// the network check each end in Place, so these may come about in any order.
class HouseBanner : public BannerView {
 public:
  struct Core {
    HouseBanner* banner = nullptr;
    bool loading = false, loaded = false;
  };
  HouseBanner(std::shared_ptr<HouseAdNetwork::Shared> shared, AdSize size, AdPosition position)
      : shared_(std::move(shared)), size_(size), position_(position) {
    core_->banner = this;
    std::weak_ptr<Core> weak = core_;
    HouseAdHost::NetworkChecked().Subscribe(
        [weak](bool offline) {
          auto c = weak.lock();
          if (c && c->banner) c->banner->NetworkChecked(offline);
        },
        core_.get());
  }
  ~HouseBanner() override {
    HouseAdHost::NetworkChecked().UnsubscribeOwner(core_.get());
    core_->banner = nullptr;
    // The view is an object of the world and not owned by this class, so it has to be destroyed
    // explicitly.
    if (view_) Destroy(view_.get());
  }

  void LoadAd(const AdRequest& /*request*/) override {
    if (core_->loading || core_->loaded) return;
    core_->loading = true;
    std::weak_ptr<Core> weak = core_;
    shared_->Answer([weak](bool filled, bool offline) {
      auto c = weak.lock();
      if (!c || !c->banner) return;
      c->loading = false;
      c->loaded = filled;
      // Noted before the failure is announced, so that NetworkChecked loads again once the device
      // is online.
      c->banner->failedOffline_ = !filled && offline;
      if (!filled) {
        c->banner->OnAdFailedToLoad.Invoke(kNoFill);
        return;
      }
      c->banner->Place();
      c->banner->OnAdLoaded.Invoke();
    });
  }
  void Show() override {
    wanted_ = true;
    Place();
  }
  // Keeps the built view and the loaded state, so a later Show brings the same banner back without
  // a new load.
  void Hide() override {
    wanted_ = false;
    if (view_) view_->SetActive(false);
  }
  bool IsShowing() const override { return view_ && view_->activeInHierarchy(); }

 private:
  void Place() {
    if (!wanted_ || !core_->loaded || DeviceOffline()) return;
    // Built when first needed, and again if the Ref has gone empty. The root is not marked to
    // survive scene loads, so a banner still wanted returns at the next online check.
    if (!view_) view_ = Build();
    if (view_) view_->SetActive(true);
  }
  // Without a network the banner goes; with it back, it stands again, or loads again when its
  // load failed for want of the network.
  void NetworkChecked(bool offline) {
    if (offline) {
      if (view_) view_->SetActive(false);
      return;
    }
    if (failedOffline_) {
      failedOffline_ = false;
      // The banner is not loaded yet, so the Place below does nothing this time; the load's answer
      // places it.
      LoadAd(AdRequest{});
    }
    Place();
  }
  bool failedOffline_ = false;
  GameObject* Build() {
    World* w = World::Current();
    if (!w) return nullptr;
    const float d = Density(*w), W = static_cast<float>(w->screenWidth), H = static_cast<float>(w->screenHeight);
    // On a screen 720 wide the density is 2, so a 320 by 50 banner measures 640 by 100. A smart
    // banner takes the whole width instead.
    const float bw = size_.smart ? W : static_cast<float>(size_.width) * d;
    const float bh = static_cast<float>(size_.height) * d;
    float x = 0, y = 0;
    // The position is the banner's centre, half its size in from the edge: on a screen 1280 high,
    // a top banner 100 high sits at y = 590.
    switch (position_) {
      case AdPosition::Top: y = H / 2 - bh / 2; break;
      case AdPosition::Bottom: y = -H / 2 + bh / 2; break;
      case AdPosition::TopLeft: x = -W / 2 + bw / 2, y = H / 2 - bh / 2; break;
      case AdPosition::TopRight: x = W / 2 - bw / 2, y = H / 2 - bh / 2; break;
      case AdPosition::BottomLeft: x = -W / 2 + bw / 2, y = -H / 2 + bh / 2; break;
      case AdPosition::BottomRight: x = W / 2 - bw / 2, y = -H / 2 + bh / 2; break;
      case AdPosition::Center: break;
    }
    const int game = shared_->TakePoster();
    GameObject* root = NewGameObject("HouseBanner");
    root->tag = "HouseBanner";
    root->AddComponent<Canvas>()->sortingOrder = kBannerOrder;
    UIImage* back = Picture(root, "Banner", Art::HouseAdBannerSprite(game), {x, y}, {bw, bh}, true);
    GameObject* b = back->gameObject();
    // A 300 by 250 size at density 2 is 600 by 500, and 500 exceeds 300, so it is tall; 640 by 100
    // is not.
    const bool tall = bh > bw * 0.5f;  // the medium rectangle: a picture above the name
    if (tall) {
      UIImage* poster = Picture(b, "Poster", Art::HouseAdPosterSprite(game), {0, bh * 0.12f}, {bw - 16, bh * 0.7f});
      poster->preserveAspect = true;
      Words(b, "Title", kGameNames[game], {0, -bh / 2 + bh * 0.11f}, {bw - 24, bh * 0.14f}, bh * 0.09f);
    } else {
      const float icon = bh * 0.8f;
      Picture(b, "Icon", Art::HouseAdIconSprite(game), {-bw / 2 + icon / 2 + bh * 0.1f, 0}, {icon, icon});
      // For a 640 by 100 banner the icon is 80 wide and spans -310 to -230. The text starts at
      // -215 and is 510 wide, ending at 295, 25 short of the right edge.
      const float left = -bw / 2 + icon + bh * 0.25f, textW = bw - icon - bh * 0.5f;
      Words(b, "Title", kGameNames[game], {left + textW / 2, bh * 0.16f}, {textW, bh * 0.4f}, bh * 0.32f,
            Color::white(), TextAnchor::MiddleLeft);
      Words(b, "Tagline", kTaglines[game], {left + textW / 2, -bh * 0.2f}, {textW, bh * 0.3f}, bh * 0.2f,
            Color(1, 0.95f, 0.85f, 1), TextAnchor::MiddleLeft);
    }
    // The label's right and top edges lie 2 units inside the banner's corner.
    UIImage* tag = Picture(b, "AdTag", nullptr, {bw / 2 - 14, bh / 2 - 9}, {24, 14});
    tag->color = Color(1, 0.8f, 0.2f, 0.95f);
    Words(tag->gameObject(), "Text", "Ad", {0, 0}, {24, 14}, 11, Color(0.1f, 0.05f, 0.1f, 1))->style.outline = 0;
    return root;
  }

  std::shared_ptr<HouseAdNetwork::Shared> shared_;
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
  AdSize size_;
  AdPosition position_;
  bool wanted_ = false;
  Ref<GameObject> view_;
};

}  // namespace

// Shared gets the addresses of this object's own members, so a later change of mode or delay
// applies to the next request, and the object must stay where it is in memory.
HouseAdNetwork::HouseAdNetwork(AdsMode m) : mode(m), shared_(std::make_shared<Shared>()) {
  shared_->mode = &mode;
  shared_->delay = &loadDelaySeconds;
  shared_->asked = &loadsAsked_;
  video_ = std::make_unique<HouseRewardedVideo>(shared_);
}

HouseAdNetwork::~HouseAdNetwork() {
  // Answers still under way find no network to count against.
  shared_->mode = nullptr;
  shared_->delay = nullptr;
  shared_->asked = nullptr;
}

void HouseAdNetwork::Initialize(const std::string& appId) { appId_ = appId; }

// The ad unit id has no effect: what an ad shows depends on the shared poster counter.
std::unique_ptr<InterstitialAd> HouseAdNetwork::CreateInterstitial(const std::string& /*adUnitId*/) {
  return std::make_unique<HouseInterstitial>(shared_);
}

std::unique_ptr<BannerView> HouseAdNetwork::CreateBanner(const std::string& /*adUnitId*/, AdSize size,
                                                         AdPosition position) {
  return std::make_unique<HouseBanner>(shared_, size, position);
}

// The same object on each call, valid as long as the network lives; whoever keeps the reference
// should hold the network too, as AdMobRewardVideo does with videoNetwork.
RewardBasedVideoAd& HouseAdNetwork::RewardVideo() { return *video_; }

// ---- the full-screen view

double HouseAdView::SecondsLeft() const {
  if (kind != Kind::RewardedVideo) return 0;
  const World* w = World::Current();
  // Without a world no time has passed, so the full length is returned.
  const double played = w ? w->time.unscaledTime - shownAt : 0;
  return std::max(0.0, HouseAdNetwork::kVideoSeconds - played);
}

void HouseAdView::Update() {
  if (finished_) return;
  const World* w = World::Current();
  const double played = w->time.unscaledTime - shownAt;
  if (kind == Kind::Interstitial) {
    // Update keeps running while the button is hidden, because the view sits on the root and not
    // on the button.
    if (closeButton && played >= HouseAdNetwork::kInterstitialCloseAfter) closeButton->SetActive(true);
    return;
  }
  const double left = SecondsLeft();
  // Rounded up, so 0.4 seconds left still reads 1 and 0 appears only when the video is over.
  if (auto* t = dynamic_cast<Text*>(countdown.get())) t->text = std::to_string(static_cast<int>(std::ceil(left)));
  if (auto* bar = dynamic_cast<UIImage*>(progress.get()))
    bar->fillAmount = static_cast<float>(std::min(1.0, played / HouseAdNetwork::kVideoSeconds));
  if (left <= 0) RunToEnd();
}

void HouseAdView::CloseNow() { Finish(false); }

// An interstitial run to its end is just closed; the reward belongs to videos.
void HouseAdView::RunToEnd() { Finish(kind == Kind::RewardedVideo); }

void HouseAdView::Finish(bool reward) {
  if (finished_) return;
  // Set before the callbacks, so a second close, or one made from inside them, cannot report the
  // ad twice.
  finished_ = true;
  // Taken out before Destroy, because OnDestroy drops the link; the local copy keeps the callbacks
  // alive while they run.
  std::shared_ptr<Link> l = std::move(link);
  Destroy(gameObject());
  if (!l) return;
  // Watched to its end: the reward first, then the close, as a network reports them.
  if (reward && l->rewarded) l->rewarded();
  if (l->closed) l->closed();
}

void HouseAdView::OnDestroy() {
  // Torn down with the world (the game closed under it): nobody is told anything.
  link.reset();
}

// The first view that is active and not finished, or null. In the walk, returning true goes on to
// the next view and false stops.
HouseAdView* ShowingHouseAd() {
  World* w = World::Current();
  if (!w) return nullptr;
  // Asked every frame: the world's index of these views is walked, not every object's components.
  HouseAdView* showing = nullptr;
  w->ForEachObjectOfType<HouseAdView>([&showing](HouseAdView* v) {
    if (!v->isActiveAndEnabled() || v->finished()) return true;
    showing = v;
    return false;
  });
  return showing;
}

// ---- the network in place

namespace {
// Made on first use, so it is ready whenever it is asked for, even during the start-up of other
// statics.
std::shared_ptr<AdNetwork>& Installed() {
  static std::shared_ptr<AdNetwork> network;
  return network;
}
}  // namespace

// With nothing installed, a network in the Never mode is put in place, so callers get a valid
// object whose loads stay unanswered. The reference does not keep the network alive.
AdNetwork& AdNetwork::Current() {
  auto& n = Installed();
  if (!n) n = std::make_shared<HouseAdNetwork>(AdsMode::Never);
  return *n;
}

// The first call fills the place if it is empty, so the result is not null.
std::shared_ptr<AdNetwork> AdNetwork::CurrentShared() {
  Current();
  return Installed();
}

// The former network goes when its last holder lets go. After a null, the next Current() makes a
// default one.
void AdNetwork::Use(std::shared_ptr<AdNetwork> network) { Installed() = std::move(network); }

}  // namespace bg

namespace bg {
namespace {
// Empty until UseAdNetworkForEveryRun fills it; StartAdsForRun takes that as the sign to make a
// network of its own.
std::shared_ptr<AdNetwork>& EveryRun() {
  static std::shared_ptr<AdNetwork> network;
  return network;
}
}  // namespace

// Takes effect at the next StartAdsForRun and leaves the network now in place alone; a null goes
// back to a new house network for each run.
void UseAdNetworkForEveryRun(std::shared_ptr<AdNetwork> network) { EveryRun() = std::move(network); }

// Clears the last run's ads before their network is replaced, then sets forceDisabled, which has
// to be in place before the first component loads the settings. A house network is made even in
// the Off mode, so Current() still has one to give.
void StartAdsForRun(AdsMode mode) {
  AdMobWrapper::AdMobWrapper::ClassStart();
  // A network put in place for every run is there to be used: ads are on with it.
  AdMobWrapper::AdMobWrapper::forceDisabled = mode == AdsMode::Off && !EveryRun();
  if (EveryRun())
    AdNetwork::Use(EveryRun());
  else
    AdNetwork::Use(std::make_shared<HouseAdNetwork>(mode));
}

}  // namespace bg
