#include "services/ads/manager_advertising.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace bg {

ManagerAdvertising* ManagerAdvertising::instance = nullptr;

void ManagerAdvertising::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());  // the first one keeps its subscriptions and its loaded ad
    return;
  }
  instance = this;
  gameObject()->world()->DontDestroyOnLoad(gameObject());
  RequestInterstitial();
}

void ManagerAdvertising::OnEnable() {
  if (instance != this) return;
  Debug::Log("[KTB] [ManagerAdvertising][SubscribeToEvents]");
  Ref<ManagerAdvertising> self(this);
  gameObject()->world()->sceneLoaded.Subscribe(
      [self](int) {
        if (self) self->_isSceneLoaded = true;
      },
      this);
}

void ManagerAdvertising::OnDisable() {
  if (instance != this) return;
  Debug::Log("[KTB] [ManagerAdvertising][UnSubscribeToEvents] ");
  gameObject()->world()->sceneLoaded.UnsubscribeOwner(this);
}

void ManagerAdvertising::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ManagerAdvertising::RequestInterstitial() {
  if (interstitial_) shown_ = std::move(interstitial_);
  interstitial_ = AdLayer::Current().CreateInterstitial(interstitialUnitId);
  interstitial_->LoadAd();
}

GameObject* ManagerAdvertising::CreateLoadingScreen() {
  GameObject* screen = Instantiate(loadingScreenPrefab);
  if (!screen) return nullptr;  // said by Instantiate; the sequence goes on without one
  // Under the manager it survives the scene change it covers.
  screen->SetParent(gameObject());
  return screen;
}

Routine ManagerAdvertising::ShowAdvertising(TypeAdvertising typeAdvertising, std::string nameLevel) {
  const Ref<ManagerAdvertising> self(this);
  const Ref<GameObject> loading = CreateLoadingScreen();
  co_await WaitForSeconds(1);
  if (!self) co_return;

  if (typeAdvertising == TypeAdvertising::Interstitial && interstitial_ && interstitial_->IsLoaded()) {
    interstitial_->Show();
    RequestInterstitial();
    co_await WaitForSeconds(1);
    if (!self) co_return;
  }

  // A scene that loaded before this request (the one the sequence started in) must not count.
  _isSceneLoaded = false;
  World* world = gameObject()->world();
  world->LoadScene(nameLevel);
  co_await WaitUntil([self] { return !self || self->_isSceneLoaded; });
  if (!self) co_return;
  Debug::Log("[KTB] Scene is loaded");
  if (self->gameObject()->world()->activeSceneName() == nameLevel && loading) Destroy(loading.get());
  self->_isSceneLoaded = false;
}

}  // namespace bg
