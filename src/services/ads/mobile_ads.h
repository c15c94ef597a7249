#pragma once
// What the game asks of a mobile ads network: requests with their targeting, interstitials and
// banners per ad unit, and the one rewarded-video player. The ad components speak only to this;
// which network stands behind it is set once for the process (AdNetwork::Use).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"

namespace bg {

// One ad request: what every load sends with it.
struct AdRequest {
  std::vector<std::string> keywords;
  bool childDirected = false;
  std::map<std::string, std::string> extras;

  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddKeyword(std::string keyword) {
    r_.keywords.push_back(std::move(keyword));
    return *this;
  }
  Builder& TagForChildDirectedTreatment(bool on) {
    r_.childDirected = on;
    return *this;
  }
  Builder& AddExtra(const std::string& key, std::string value) {
    r_.extras[key] = std::move(value);
    return *this;
  }
  AdRequest Build() const { return r_; }

 private:
  AdRequest r_;
};

// Where a banner stands on the screen.
enum class AdPosition : int {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

// A banner's size in density-independent units; a smart banner takes the screen's width and the
// network picks its height.
struct AdSize {
  int width = 320;
  int height = 50;
  bool smart = false;
  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize IABBanner() { return {468, 60}; }
  static AdSize Leaderboard() { return {728, 90}; }
  static AdSize SmartBanner() { return {0, 50, true}; }
  bool operator==(const AdSize&) const = default;
};

// One full-screen ad of one ad unit. It shows once; a fresh one is made for the next show.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows it when it is loaded; nothing otherwise.
  virtual void Show() = 0;

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;  // the network's message
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;
};

// A banner of one ad unit, in a size, at a place.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsShowing() const = 0;

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;
};

// The network's one rewarded-video player: at most one video loaded at a time.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  Event<> OnAdLoaded;
  Event<const std::string&> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdStarted;
  Event<> OnAdRewarded;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // Starts the network for an application id ("" when ads are off).
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual RewardBasedVideoAd& RewardVideo() = 0;

  // The network in place (one that never answers, until another is put in place).
  static AdNetwork& Current();
  // The same, shared: held by whoever keeps one of its objects beyond the next Use.
  static std::shared_ptr<AdNetwork> CurrentShared();
  static void Use(std::shared_ptr<AdNetwork> network);
};

}  // namespace bg
