/*
 * Shows preloaded full-screen ads from numbered slots shared by all components of this type.
 * Enabling a component makes one attempt, and its frequency rule decides from the slot's attempt
 * counter whether to show. A shown ad leaves its slot for a list of shown ones, and a new one
 * starts loading in its place, so the next turn can find it ready. A slot that is empty or still
 * loading is passed over without waiting. Ad events only set shared flags, log and detach
 * handlers.
 */
#include "services/ads/admob_interstitial.h"

#include "engine/game_object.h"
#include "engine/log.h"

namespace bg::AdMobWrapper {
namespace {

// The handlers a failed load or a departure takes off, and the two that stay attached.
const char kDetachable = 0;
// Only the addresses are used, as owner keys for unsubscribing. Both hold 0, but as two separate
// objects they remain two different keys.
const char kSticky = 0;

// Null for an id out of range as well as for a slot not filled yet, so callers need one check for
// both. The slot keeps ownership.
InterstitialAd* SlotAd(int id) {
  if (id < 0 || static_cast<size_t>(id) >= AdMobInterstitial::InterstitialAds.size()) return nullptr;
  return AdMobInterstitial::InterstitialAds[static_cast<size_t>(id)].get();
}

}  // namespace

void AdMobInterstitial::Awake() { AdMobWrapper::LoadDataFromFile(); }

void AdMobInterstitial::OnEnable() {
  if (AdMobWrapper::Enabled()) SwitchState();
}

void AdMobInterstitial::SwitchState() {
  switch (frequency) {
    case ShowFrequency::Always: ShowInterstitial(); break;
    case ShowFrequency::SingleTime: ShowInterstitialSingleTime(); break;
    case ShowFrequency::SpecifiedIntervals: ShowInterstitialByInterval(); break;
  }
}

void AdMobInterstitial::ShowInterstitialAlways() { ShowInterstitial(); }

// Counts attempts, not ads seen. A slot without a counter is skipped.
void AdMobInterstitial::IncrementShowCount() {
  const int slot = Slot();
  if (slot >= 0 && static_cast<size_t>(slot) < InterstitialShowCounter.size())
    ++InterstitialShowCounter[static_cast<size_t>(slot)];
}

// The count goes up before the ad is looked at, so the rules that read the counter must do so
// before calling this.
void AdMobInterstitial::ShowInterstitial() {
  IncrementShowCount();
  InterstitialAd* ad = SlotAd(Slot());
  if (!ad || !ad->IsLoaded()) return;  // missed its turn; the attempt still counts
  lastShownSlot = Slot();
  ad->Show();
  // Comes after Show, since it moves the ad out of its slot.
  PrecacheInterstitialById(Slot());
}

// Only a counter of 0 lets the ad through. The first attempt raises it to 1 even when nothing was
// loaded, so that attempt uses up the one turn.
void AdMobInterstitial::ShowInterstitialSingleTime() {
  const int slot = Slot();
  if (slot < 0 || static_cast<size_t>(slot) >= InterstitialShowCounter.size()) return;
  if (InterstitialShowCounter[static_cast<size_t>(slot)] <= 0) ShowInterstitial();
}

void AdMobInterstitial::ShowInterstitialByInterval() {
  // Must come before the remainder below, where an interval of 0 would divide by zero.
  if (interval < 1) {
    // Every n-th of 0 or fewer attempts means nothing: the rule never shows, and says so once.
    if (!intervalReported_)
      Debug::LogError("[KTB] interstitial on \"" + gameObject()->name + "\" has interval " + std::to_string(interval) +
                      "; it must be 1 or more, so it never shows");
    intervalReported_ = true;
    IncrementShowCount();
    return;
  }
  const int slot = Slot();
  if (slot < 0 || static_cast<size_t>(slot) >= InterstitialShowCounter.size()) return;
  // With interval 3, counts 0, 3 and 6 try to show: the first, fourth and seventh attempt.
  // ShowInterstitial counts for itself, so only the other branch counts here; either way the
  // counter moves by one.
  if (InterstitialShowCounter[static_cast<size_t>(slot)] % interval == 0)
    ShowInterstitial();
  else
    IncrementShowCount();
}

bool AdMobInterstitial::SlotLoaded(int Id) {
  const InterstitialAd* ad = SlotAd(Id);
  return ad && ad->IsLoaded();
}

// Shows a slot directly, past the frequency rules, and leaves the attempt counter alone. It checks
// Enabled itself because it is not reached through OnEnable.
void AdMobInterstitial::ShowById(int Id) {
  if (!AdMobWrapper::Enabled()) return;
  InterstitialAd* ad = SlotAd(Id);
  if (!ad || !ad->IsLoaded()) return;
  lastShownSlot = Id;
  ad->Show();
  PrecacheInterstitialById(Id);
}

// Refills every slot. An ad still held in one is destroyed by the assignment, not moved to the
// shown list as in PrecacheInterstitialById.
void AdMobInterstitial::PrecacheInterstitials() {
  for (size_t i = 0; i < InterstitialAds.size(); ++i) {
    const int id = static_cast<int>(i);
    InterstitialAds[i] = AdNetwork::Current().CreateInterstitial(AdMobWrapper::GetAdId(AdType::Interstitial, id));
    // Subscribed before loading starts, so a result reported during LoadAd itself is not missed.
    SubscribeToEvents(id);
    InterstitialAds[i]->LoadAd(AdMobWrapper::createAdRequest());
  }
}

void AdMobInterstitial::PrecacheInterstitialById(int Id) {
  if (Id < 0 || static_cast<size_t>(Id) >= InterstitialAds.size()) return;
  // The one shown may still be on the screen: it goes once its close was reported.
  std::unique_ptr<InterstitialAd>& slot = InterstitialAds[static_cast<size_t>(Id)];
  if (slot) shownAds.push_back(std::move(slot));
  // New entries go to the back, so the front is the oldest; it is destroyed once more than
  // kShownKept are held.
  if (shownAds.size() > kShownKept) shownAds.erase(shownAds.begin());
  slot = AdNetwork::Current().CreateInterstitial(AdMobWrapper::GetAdId(AdType::Interstitial, Id));
  slot->LoadAd(AdMobWrapper::createAdRequest());
}

// The handlers capture nothing and write only shared flags, so they stay valid after the component
// that subscribed them is gone.
void AdMobInterstitial::SubscribeToEvents(int Id) {
  if (!AdMobWrapper::Enabled()) {
    Debug::Log("[KTB][SubscribeToEvents] AdMobData is disabled");
    return;
  }
  Debug::Log("[KTB][SubscribeToEvents] AdMobData is enabled");
  InterstitialAd* ad = SlotAd(Id);
  if (!ad) return;
  ad->OnAdOpening.Subscribe(
      [] {
        Debug::Log("[KTB] Ad is opening");
        _isAdOpening = true;
      },
      &kDetachable);
  ad->OnAdLoaded.Subscribe(
      [] {
        Debug::Log("[KTB] Ad is loaded");
        _isAdLoaded = true;
      },
      &kDetachable);
  ad->OnAdClosed.Subscribe(
      [] {
        Debug::Log("[KTB] Ad is closed");
        _isAdClosed = true;
      },
      &kDetachable);
  // A failure in one slot detaches the opening, loaded and closed handlers from all slots. This
  // handler has the other key, so it is not removed while it is running and still reports later
  // failures.
  ad->OnAdFailedToLoad.Subscribe(
      [](const std::string&) {
        Debug::Log("[KTB] Ad is failed to load");
        _isAdFailedToLoad = true;
        UnsubscribeToEvents();
      },
      &kSticky);
  ad->OnAdLeavingApplication.Subscribe(
      [] {
        Debug::Log("[KTB] Ad is leaving application");
        _isAdLeavingApplication = true;
        UnsubscribeToEvents();
      },
      &kSticky);
}

// Goes through the current slots only; ads already moved to the shown list keep their handlers, so
// their close can still be reported. With ads disabled nothing is detached.
void AdMobInterstitial::UnsubscribeToEvents() {
  if (!AdMobWrapper::Enabled()) {
    Debug::Log("[KTB][UnsubscribeToEvents] AdMobData is disabled");
    return;
  }
  Debug::Log("[KTB][UnsubscribeToEvents] AdMobData is enabled");
  for (auto& ad : InterstitialAds) {
    if (!ad) continue;
    ad->OnAdOpening.UnsubscribeOwner(&kDetachable);
    ad->OnAdLoaded.UnsubscribeOwner(&kDetachable);
    ad->OnAdClosed.UnsubscribeOwner(&kDetachable);
  }
}

}  // namespace bg::AdMobWrapper
