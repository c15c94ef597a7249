/*
 * Holds who is logged in and runs the per-frame side of the online save. Each frame passes the
 * real time to GameDataManager, then shows or hides the notice and, once the backend has refused
 * the token, waits for a quiet map to log out. The ids, the leaderboard rows and the events are
 * static, so they outlast the component when a scene is reloaded. ResetData wipes the preferences
 * around a small set of settings it carries over.
 */
#include "services/backend/network_manager.h"

#include <utility>
#include <variant>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/prefs_store.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "progress/map_sign.h"
#include "progress/popup_window.h"
#include "services/backend/backend_settings.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/game_data_manager.h"

namespace bg {

NetworkManager* NetworkManager::THIS = nullptr;
std::string NetworkManager::facebookUserID;
std::string NetworkManager::userID;
bool NetworkManager::tellLoginRefused = false;
std::vector<std::shared_ptr<LeadboardPlayerData>> NetworkManager::leadboardList;
Event<> NetworkManager::OnLoginEvent;
Event<> NetworkManager::OnLogoutEvent;
Event<> NetworkManager::OnFriendsOnMapLoaded;
Event<> NetworkManager::OnPlayerPictureLoaded;
Event<> NetworkManager::OnLevelLeadboardLoaded;

void NetworkManager::ClassStart() {
  tellLoginRefused = false;
  facebookUserID.clear();
  userID.clear();
  leadboardList.clear();
}

void NetworkManager::Start() {
  THIS = this;
  // The exchange clears the flag as it reads it, so the window is asked for once per ended login
  // and not at every later scene start.
  if (std::exchange(tellLoginRefused, false) && !ShowPopup(kLoginRefusedWindow))
    Debug::LogError(std::string("no window \"") + kLoginRefusedWindow + "\" under \"CanvasGlobal\"");
}

namespace {

// Nothing the player is in the middle of: the map, with no window open over it.
bool CalmMoment() {
  if (LevelManager::THIS && LevelManager::THIS->gameStatus() != GameState::Map) return false;
  return !AnyPopupOpen();
}

}  // namespace

void NetworkManager::Update() {
  const double now = Time::unscaledTime();
  GameDataManager::Update(now);
  if (GameDataManager::TakeBehindNotice() && behindNotice) {
    behindNotice->SetActive(true);
    // Counted in real time: shown at 100 with 5 seconds, the notice goes at the first frame at or
    // after 105.
    hideNoticeAt_ = now + noticeSeconds;
  }
  if (behindNotice && behindNotice->activeSelf() && now >= hideNoticeAt_) behindNotice->SetActive(false);
  if (GameDataManager::LoginRefused() && FacebookManager::THIS && CalmMoment()) {
    Debug::Log("online save: logging out, the backend refused the login");
    // Set before the logout, because the scene that comes up after it reads the flag in Start.
    tellLoginRefused = true;
    // Nothing of the refused account stays on the device: the user id goes back to the last login
    // the backend took.
    UserID(GameDataManager::FacebookId());
    FacebookManager::THIS->CallFBLogout();
  }
}

long NetworkManager::QuietFrames(const QuietSpan& span) {
  // Logged in, the uploads' retries keep their own times: the frames step on.
  if (GameDataManager::key || GameDataManager::LoginRefused() || GameDataManager::BehindNoticeDue()) return 0;
  // With no notice up the whole span can pass; otherwise only the frames before the hiding time
  // count, so that an Update runs in time to take the notice down.
  if (!behindNotice || !behindNotice->activeSelf()) return span.frames;
  const double at = hideNoticeAt_;
  return span.FramesWhile([at](double, double real) { return real < at; });
}

void NetworkManager::OnDestroy() {
  // A newer instance may have put itself into THIS already; only the current one clears it.
  if (THIS == this) THIS = nullptr;
}

void NetworkManager::IsLoggedIn(bool value) {
  // Stored before the event, so a listener that asks IsLoggedIn gets the new state.
  isLoggedIn = value;
  const Event<>& e = value ? OnLoginEvent : OnLogoutEvent;
  if (!e.empty()) e.Invoke();
}

// Answers from memory: the setter writes the preference but nothing here reads it back, so after
// ClassStart this is empty until an id is set.
std::string NetworkManager::UserID() { return userID; }

void NetworkManager::UserID(const std::string& id) {
  userID = id;
  PlayerPrefs::SetString(PrefKeys::UserID, id);
  PlayerPrefs::Save();
}

void NetworkManager::LoginWithFB(const std::string& accessToken) {
  // Listeners of OnLoginEvent run before GameDataManager takes its login decision.
  if (THIS) THIS->IsLoggedIn(true);
  GameDataManager::LoginWithFB(facebookUserID, accessToken);
}

bool NetworkManager::IsYou(const std::string& playerId) { return playerId == facebookUserID; }

void NetworkManager::FriendsOnMapLoaded() {
  if (!OnFriendsOnMapLoaded.empty()) OnFriendsOnMapLoaded.Invoke();
}

void NetworkManager::PlayerPictureLoaded() {
  if (!OnPlayerPictureLoaded.empty()) OnPlayerPictureLoaded.Invoke();
}

void NetworkManager::LevelLeadboardLoaded() {}

void NetworkManager::ResetData() {
  const int sound = PlayerPrefs::GetInt(PrefKeys::Sound, 1);
  const float music = PlayerPrefs::GetFloat(PrefKeys::Music, InitScript::musicOnValue);
  const int launches = PlayerPrefs::GetInt(PrefKeys::GameLaunch, 0);
  const int launched = PlayerPrefs::GetInt(PrefKeys::Lauched, 0);
  // The online save's own settings are settings too: the address of the backend and the identity
  // file outlive a reset of the player's data.
  const PreferencesStore& store = *PlayerPrefs::Store();
  // Read before DeleteAll and kept with the stored type, so each value goes back through the
  // matching setter; a key that was not set stays unset.
  std::vector<std::pair<std::string, std::variant<int, float, std::string>>> kept;
  for (const std::string& k : BackendSettings::PreferenceKeys()) {
    switch (store.TypeOf(k)) {
      case PreferencesStore::ValueType::Int: kept.emplace_back(k, store.GetInt(k)); break;
      case PreferencesStore::ValueType::Float: kept.emplace_back(k, store.GetFloat(k)); break;
      case PreferencesStore::ValueType::String: kept.emplace_back(k, store.GetString(k)); break;
      case PreferencesStore::ValueType::None: break;
    }
  }
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt(PrefKeys::Sound, sound);
  PlayerPrefs::SetFloat(PrefKeys::Music, music);
  PlayerPrefs::SetInt(PrefKeys::GameLaunch, launches);
  PlayerPrefs::SetInt(PrefKeys::Lauched, launched);
  for (const auto& [k, v] : kept) {
    if (auto* i = std::get_if<int>(&v))
      PlayerPrefs::SetInt(k, *i);
    else if (auto* f = std::get_if<float>(&v))
      PlayerPrefs::SetFloat(k, *f);
    else
      PlayerPrefs::SetString(k, std::get<std::string>(v));
  }
  PlayerPrefs::Save();
  if (LevelsMap* map = LevelsMap::_instance) {
    // The order matters: the levels are refreshed, the character is placed on one of them, and the
    // camera then goes to the character.
    map->UpdateMapLevels();
    map->PlaceCharacterToLastUnlockedLevel();
    map->SetCameraToCharacter();
    for (const Ref<MapSign>& b : map->mapButtons)
      if (b) b->RefreshButton();
  }
}

}  // namespace bg
