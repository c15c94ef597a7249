#pragma once
// The advertising sequences that outlive a scene: a loading screen over everything, an
// interstitial when one is ready, then the next scene, and the loading screen taken away once that
// scene stands. One per process, created by the first scene that holds it (ManagerAdvertising::instance).
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"
#include "services/ads/ad_layer.h"

namespace bg {

class GameObject;

class ManagerAdvertising : public Component {
 public:
  static ManagerAdvertising* instance;

  // ---- configuration (set by the scene)
  std::string loadingScreenPrefab = "Prefabs/LoadingScreen";  // the loading screen's template
  std::string interstitialUnitId;

  // ---- state
  bool _isSceneLoaded = false;  // a scene finished loading since the sequence asked for one

  // The interstitial-and-load sequence: the loading screen, a second's pause, the interstitial if
  // one is loaded (and a second for it), then the scene named `nameLevel`; once that scene has
  // loaded the loading screen goes. An interstitial that is not loaded is not waited for: the
  // player goes on at once rather than staring at the loading screen while the network decides.
  Routine ShowAdvertising(TypeAdvertising typeAdvertising, std::string nameLevel);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  GameObject* CreateLoadingScreen();
  void RequestInterstitial();

  std::unique_ptr<InterstitialAd> interstitial_;
  std::unique_ptr<InterstitialAd> shown_;  // kept while it may still be on the screen
};

}  // namespace bg
