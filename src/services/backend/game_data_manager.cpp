#include "services/backend/game_data_manager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/types.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/prefs_store.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "progress/online_save.h"
#include "services/backend/backend_settings.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/network_manager.h"

namespace bg {

using GameBackend::AccessKey;
using GameBackend::Data;
using GameBackend::LevelData;
using GameBackend::UserProgress;
using GameBackend::UserSave;

std::optional<AccessKey> GameDataManager::key;
std::optional<std::string> GameDataManager::facebookID;
bool GameDataManager::loginRefused = false;
std::string GameDataManager::saveHashFromServer;
std::string GameDataManager::progressHashFromServer;
Event<>& GameDataManager::DataConflict = OnlineSave::DataConflict;
std::optional<UserProgress> GameDataManager::onlineProgress;
std::optional<UserSave> GameDataManager::onlineSave;
Event<>& GameDataManager::ContinueOrBeginFromStart = OnlineSave::ContinueOrBeginFromStart;

namespace {

// The player state and the level stand below the online save and reach its uploads through these.
[[maybe_unused]] const bool kConnected =
    (OnlineSave::Connect({.SaveUserSave = &GameDataManager::SaveUserSave,
                          .SaveUserProgress = &GameDataManager::SaveUserProgress,
                          .GetLeadboardOnLevel = &GameDataManager::GetLeadboardOnLevel}),
     true);

constexpr int kMaxLevels = 999;
// Both the balance of a fresh start and the most gems that FirstLoginFBCallback still takes as no
// progress.
constexpr int kFreshStartGems = 5;

const char* Name(GameBackend::LoadingError e) { return GameBackend::ToString(e); }

// The level a stored score or stars key is about; 0 when the key is neither.
int LevelOfKey(std::string_view k) { return std::max(PrefKeys::LevelOfBestScore(k), PrefKeys::LevelOfStars(k)); }

// The highest level of any stored score or stars.
int HighestStoredLevel() {
  int highest = 0;
  for (const std::string& k : PlayerPrefs::Store()->Keys()) highest = std::max(highest, LevelOfKey(k));
  return highest;
}

void SetGemBalance(int gems) {
  if (InitScript::Instance) {
    InitScript::Instance->SetGems(gems);
  } else {
    InitScript::Gems = gems;
    PlayerPrefs::SetInt(PrefKeys::Gems, gems);
    PlayerPrefs::Save();
  }
}

Data* Backend() { return Data::Instance(); }

void ResetLevelMap() {
  if (LevelsMap::_instance) LevelsMap::_instance->Reset();
}

// A failed upload of one kind, waiting to be tried again.
struct Retry {
  bool behind = false;
  int failures = 0;
  double retryAt = 0;
  // A try under way: no second one before its answer (or before it can no longer come).
  double busyUntil = 0;
};
Retry retries[2];
// The player was told that the online save is behind, and nothing has gone through since.
bool behindTold = false;
bool behindNoticeDue = false;

double Now() { return Time::current ? Time::unscaledTime() : 0; }

void ResetRetries() {
  retries[0] = retries[1] = Retry{};
  behindTold = behindNoticeDue = false;
}

// The backend holds what this device last exchanged, or exactly what this device holds now: an
// upload that timed out may still have been stored, and then no other device is involved.
bool InStep(const std::string& serverHash, const std::string& storedHash, const std::string& deviceHash) {
  return serverHash == storedHash || serverHash == deviceHash;
}

}  // namespace

// ---- the last login's id

std::string GameDataManager::FacebookId() {
  if (!facebookID) facebookID = PlayerPrefs::GetString(PrefKeys::FacebookId, "");
  return *facebookID;
}

void GameDataManager::FacebookId(const std::string& id) {
  facebookID = id;
  PlayerPrefs::SetString(PrefKeys::FacebookId, id);
  PlayerPrefs::Save();
}

void GameDataManager::ClassStart() {
  key.reset();
  facebookID.reset();
  saveHashFromServer.clear();
  progressHashFromServer.clear();
  loginRefused = false;
  ResetRetries();
  onlineProgress.reset();
  onlineSave.reset();
  NetworkManager::ClassStart();
  FacebookManager::ClassStart();
}

// ---- the login decision

void GameDataManager::LoginWithFB(const std::string& facebookId, const std::string& accessToken) {
  if (NetworkManager::THIS) NetworkManager::THIS->IsLoggedIn(true);
  key = AccessKey(facebookId, accessToken, BackendSettings::kGameBundleId);
  // The login's own exchange brings the backend up to date.
  loginRefused = false;
  ResetRetries();
  const std::string stored = FacebookId();
  Data* backend = Backend();
  // An answer that comes after this login has ended (a logout, or another login) decides nothing:
  // it could otherwise start over a device that has moved on.
  auto forThisLogin = [facebookId](void (*decide)(LoadingError)) {
    return [facebookId, decide](LoadingError error) {
      if (key && key->facebookUserId == facebookId) decide(error);
    };
  };
  if (stored == facebookId) {
    Debug::Log("Another login with same account");
    progressHashFromServer.clear();
    saveHashFromServer.clear();
    if (backend) {
      backend->DownloadProgressHash(key, forThisLogin(&GetProgressHashCallback));
      backend->DownloadSaveHash(key, forThisLogin(&GetSaveHashCallback));
    }
  } else if (!stored.empty() && InStepWith(stored)) {
    Debug::Log("Change account login");
    if (backend) backend->DownloadSaveHash(key, forThisLogin(&ChangeAccountCallback));
  } else {
    // Also another account's login while this device holds play the last account's online copy
    // lacks (won logged out, or uploads that never went through): starting over or taking the
    // new account's copy would lose it, so it is judged as a first login, which keeps it or asks.
    Debug::Log("First login with FB");
    if (backend) backend->DownloadSaveHash(key, forThisLogin(&FirstLoginFBCallback));
  }
  // The id is kept only once the backend has taken the login (AcceptLogin): a login it refused or
  // never answered must not make the next good one look like another account, which would start
  // the device over.
}

bool GameDataManager::InStepWith(const std::string& id) {
  return GetUserProgressHash(id) == Data::GetProgressHash(CreatUserProgressObject()) &&
         GetUserSaveHash(id) == Data::GetSaveHash(CreateUserSaveObject());
}

void GameDataManager::AcceptLogin() {
  if (key && FacebookId() != key->facebookUserId) FacebookId(key->facebookUserId);
}

void GameDataManager::GetProgressHashCallback(LoadingError error) {
  if (error != LoadingError::none) {
    Debug::Log(std::string("GetProgressHash Error: ") + Name(error));
    if (error == LoadingError::unauthorized) MarkLoginRefused();
    return;
  }
  if (Data* backend = Backend()) progressHashFromServer = backend->userProgressHash;
  CheckDataSync();
}

void GameDataManager::GetSaveHashCallback(LoadingError error) {
  if (error != LoadingError::none) {
    Debug::Log(std::string("GetSaveHash Error: ") + Name(error));
    if (error == LoadingError::unauthorized) MarkLoginRefused();
    return;
  }
  if (Data* backend = Backend()) saveHashFromServer = backend->userSaveHash;
  CheckDataSync();
}

void GameDataManager::CheckDataSync() {
  if (progressHashFromServer.empty() || saveHashFromServer.empty()) return;
  const std::string id = FacebookId();
  if (!InStep(progressHashFromServer, GetUserProgressHash(id), Data::GetProgressHash(CreatUserProgressObject())) ||
      !InStep(saveHashFromServer, GetUserSaveHash(id), Data::GetSaveHash(CreateUserSaveObject()))) {
    Debug::Log("Diferebt saves on the server and on the client. Raise data conflict");
    AskWhichProgress();
    return;
  }
  // An upload that timed out may have landed: then the backend holds this device's own copy.
  if (progressHashFromServer != GetUserProgressHash(id)) SetUserProgressHash(id, progressHashFromServer);
  if (saveHashFromServer != GetUserSaveHash(id)) SetUserSaveHash(id, saveHashFromServer);
  Debug::Log("Another login with same account. Save progress to server");
  SaveUserProgress();
  SaveUserSave();
}

void GameDataManager::ChangeAccountCallback(LoadingError error) {
  if (error == LoadingError::none || error == LoadingError::noUserExist) AcceptLogin();
  if (error == LoadingError::noUserExist) {
    BeginGameFromStart();
  } else if (error != LoadingError::none) {
    Debug::Log("Error download save hashes");
    if (error == LoadingError::unauthorized) MarkLoginRefused();
  } else {
    Debug::Log("User exist. Get user data from srver");
    GetUserSaveFromServer();
    GetUserProgressFromServer();
  }
}

void GameDataManager::FirstLoginFBCallback(LoadingError error) {
  if (error == LoadingError::none || error == LoadingError::noUserExist) AcceptLogin();
  if (error == LoadingError::noUserExist) {
    Debug::Log("User not exist. Save current progress to server");
    SaveUserProgress();
    SaveUserSave();
  } else if (error != LoadingError::none) {
    Debug::Log("Error download save hashes");
    if (error == LoadingError::unauthorized) MarkLoginRefused();
  } else if (PlayedOnThisDevice()) {
    Debug::Log("User exist. Raise data conflict");
    AskWhichProgress();
  } else {
    Debug::Log("User save exist on server and have no progress in current game. Load data from server");
    GetUserSaveFromServer();
    GetUserProgressFromServer();
  }
}

bool GameDataManager::PlayedOnThisDevice() {
  if (PlayerPrefs::HasKey(PrefKeys::BestScore(1))) return true;
  if (InitScript::Gems <= kFreshStartGems) return false;
  if (!InitScript::Instance) return true;
  const int welcome = InitScript::Instance->FirstGems;
  if (InitScript::Gems != welcome) return true;
  const UserSave save = CreateUserSaveObject();
  for (int b = 0; b < static_cast<int>(BoostType::None); ++b)
    if (save.*GameBackend::kUserSaveFields[b].field > 0) return true;
  return false;
}

void GameDataManager::AskWhichProgress() {
  onlineProgress.reset();
  onlineSave.reset();
  Data* backend = Backend();
  if (!key || !backend) return;
  const std::string id = key->facebookUserId;
  auto ask = [id] {
    if (key && key->facebookUserId == id && onlineProgress && onlineSave) OnDataConflict();
  };
  backend->DownloadProgress(key, [ask](LoadingError error) {
    Data* b = Backend();
    if (error != LoadingError::none || !b) {
      Debug::Log("Get progress failed");
      return;
    }
    onlineProgress = GameBackend::Clamped(b->userProgress, "the online progress");
    ask();
  });
  backend->DownloadSave(key, [ask](LoadingError error) {
    Data* b = Backend();
    if (error != LoadingError::none || !b) {
      Debug::Log("Get save failed");
      return;
    }
    onlineSave = GameBackend::Clamped(b->userSave, "the online save");
    ask();
  });
}

// ---- records from the preferences

UserProgress GameDataManager::CreatUserProgressObject() {
  UserProgress progress;
  int last = 0;
  for (int n = 1; n <= kMaxLevels && PlayerPrefs::HasKey(PrefKeys::BestScore(n)); ++n) {
    progress.levels.Add(
        LevelData{n, PlayerPrefs::GetInt(PrefKeys::BestScore(n), 0), PlayerPrefs::GetInt(PrefKeys::LevelStars(n), 0)});
    last = n;
  }
  progress.lastOpenLevel = last > 0 ? last : 1;
  return progress;
}

UserSave GameDataManager::CreateUserSaveObject() {
  UserSave save;
  for (int b = 0; b < static_cast<int>(BoostType::None); ++b)
    save.*GameBackend::kUserSaveFields[b].field = PlayerPrefs::GetInt(ToString(static_cast<BoostType>(b)), 0);
  save.gemsCount = PlayerPrefs::GetInt(PrefKeys::Gems, 0);
  return save;
}

// ---- uploads

void GameDataManager::SaveUserProgress() {
  if (!key) return;
  Data* backend = Backend();
  if (!backend) return;
  UserProgress progress = CreatUserProgressObject();
  // The hash kept on success is that of the bytes sent now, not of whatever the preferences hold
  // when the answer comes.
  const std::string hash = Data::GetProgressHash(progress);
  const std::string id = key->facebookUserId;
  retries[static_cast<int>(Kind::Progress)].busyUntil = Now() + backend->timeoutSeconds + 1;
  backend->UploadProgress(
      std::move(progress), key, [id, hash](LoadingError error) { SaveUserProgressCallback(error, id, hash); },
      [id] { PushFailed(Kind::Progress, id, false); });
}

void GameDataManager::SaveUserSave() {
  if (!key) return;
  Data* backend = Backend();
  if (!backend) return;
  UserSave save = CreateUserSaveObject();
  const std::string hash = Data::GetSaveHash(save);
  const std::string id = key->facebookUserId;
  retries[static_cast<int>(Kind::Save)].busyUntil = Now() + backend->timeoutSeconds + 1;
  backend->UploadSave(
      save, key, [id, hash](LoadingError error) { SaveUserSaveCallback(error, id, hash); },
      [id] { PushFailed(Kind::Save, id, false); });
}

void GameDataManager::SaveUserProgressCallback(LoadingError error, const std::string& userId,
                                               const std::string& sentHash) {
  if (error == LoadingError::none) {
    Data* backend = Backend();
    const std::string held = backend && !backend->userProgressPushHash.empty() ? backend->userProgressPushHash
                                                                               : sentHash;
    SetUserProgressHash(userId, held);
    PushDone(Kind::Progress, userId);
    // The backend kept levels or stars this device does not have (won on another device): they
    // come here too.
    if (held != sentHash && key && key->facebookUserId == userId && backend)
      backend->DownloadProgress(key, &MergeOnlineProgressCallback);
    return;
  }
  Debug::Log(std::string(" SaveUserProgress error: ") + Name(error));
  PushFailed(Kind::Progress, userId, error == LoadingError::unauthorized);
}

void GameDataManager::SaveUserSaveCallback(LoadingError error, const std::string& userId, const std::string& sentHash) {
  if (error == LoadingError::none) {
    Data* backend = Backend();
    SetUserSaveHash(userId, backend && !backend->userSavePushHash.empty() ? backend->userSavePushHash : sentHash);
    PushDone(Kind::Save, userId);
    return;
  }
  // Never a logout and a reload here: the player may be in a level they paid for.
  Debug::Log(std::string(" SaveUserSave error: ") + Name(error));
  PushFailed(Kind::Save, userId, error == LoadingError::unauthorized);
}

// ---- uploads that did not go through

void GameDataManager::PushFailed(Kind kind, const std::string& userId, bool refused) {
  // An answer for a login that has ended since changes nothing.
  if (!key || key->facebookUserId != userId) return;
  Retry& r = retries[static_cast<int>(kind)];
  r.behind = true;
  r.busyUntil = 0;
  if (refused) {
    MarkLoginRefused();
    return;
  }
  ++r.failures;
  r.retryAt =
      Now() + std::min(kLastRetrySeconds, kFirstRetrySeconds * static_cast<double>(1 << std::min(r.failures - 1, 16)));
  if (!behindTold) {
    behindTold = true;
    behindNoticeDue = true;
    Debug::LogWarning("online save: an upload did not go through; the device keeps its copy and tries again");
  }
}

void GameDataManager::PushDone(Kind kind, const std::string& userId) {
  if (!key || key->facebookUserId != userId) return;
  retries[static_cast<int>(kind)] = Retry{};
  if (!OnlineSaveBehind()) {
    if (behindTold) Debug::Log("online save: up to date again");
    behindTold = behindNoticeDue = false;
  }
}

void GameDataManager::MarkLoginRefused() {
  if (!key || loginRefused) return;
  loginRefused = true;
  Debug::LogWarning("online save: the backend refused the login of " + key->facebookUserId +
                    "; the player is logged out on the map");
}

bool GameDataManager::OnlineSaveBehind() { return retries[0].behind || retries[1].behind; }

bool GameDataManager::BehindNoticeDue() { return behindNoticeDue; }
bool GameDataManager::TakeBehindNotice() { return std::exchange(behindNoticeDue, false); }

void GameDataManager::Update(double now) {
  if (!key || loginRefused) return;
  for (Kind kind : {Kind::Save, Kind::Progress}) {
    const Retry& r = retries[static_cast<int>(kind)];
    if (!r.behind || now < r.retryAt || now < r.busyUntil) continue;
    Debug::Log(std::string("online save: trying the ") + (kind == Kind::Save ? "save" : "progress") + " upload again");
    if (kind == Kind::Save)
      SaveUserSave();
    else
      SaveUserProgress();
  }
}

void GameDataManager::ForgetLogin() {
  key.reset();
  saveHashFromServer.clear();
  progressHashFromServer.clear();
  loginRefused = false;
  ResetRetries();
}

// ---- downloads

void GameDataManager::GetUserSaveFromServer() {
  if (!key) return;
  if (Data* backend = Backend()) backend->DownloadSave(key, &DownloadSaveCallback);
}

void GameDataManager::GetUserProgressFromServer() {
  if (!key) return;
  if (Data* backend = Backend()) backend->DownloadProgress(key, &GetUserProgressCallback);
}

void GameDataManager::GetUserProgressCallback(LoadingError error) {
  Data* backend = Backend();
  if (error != LoadingError::none || !backend) {
    Debug::Log("Get progress failed");
    if (error == LoadingError::unauthorized) MarkLoginRefused();
    return;
  }
  const UserProgress& downloaded = backend->userProgress;
  const UserProgress progress = GameBackend::Clamped(downloaded, "the online progress");
  DeleteLocalProgress();
  // The place in the list gives the level, whatever the entry's number says.
  int level = 0;
  for (const LevelData& entry : progress.levels) {
    if (++level > kMaxLevels) break;
    PlayerPrefs::SetInt(PrefKeys::LevelStars(level), entry.stars);
    PlayerPrefs::SetInt(PrefKeys::BestScore(level), entry.score);
  }
  PlayerPrefs::Save();
  // The hash of the copy as the backend holds it: this device is in step with that copy.
  SetUserProgressHash(FacebookId(), Data::GetProgressHash(downloaded));
  ResetLevelMap();
  Debug::Log("Get progress success. Levels count: " + std::to_string(progress.levels.size()));
}

void GameDataManager::MergeOnlineProgressCallback(LoadingError error) {
  Data* backend = Backend();
  if (error != LoadingError::none || !backend || !key) {
    Debug::Log("Get progress failed");
    if (error == LoadingError::unauthorized) MarkLoginRefused();
    return;
  }
  const UserProgress online = GameBackend::Clamped(backend->userProgress, "the online progress");
  const UserProgress device = CreatUserProgressObject();
  const UserProgress merged = GameBackend::MergeProgress(device, online);
  int level = 0;
  for (const LevelData& entry : merged.levels) {
    if (++level > kMaxLevels) break;
    if (PlayerPrefs::GetInt(PrefKeys::LevelStars(level), 0) < entry.stars)
      PlayerPrefs::SetInt(PrefKeys::LevelStars(level), entry.stars);
    if (!PlayerPrefs::HasKey(PrefKeys::BestScore(level)) ||
        PlayerPrefs::GetInt(PrefKeys::BestScore(level), 0) < entry.score)
      PlayerPrefs::SetInt(PrefKeys::BestScore(level), entry.score);
  }
  PlayerPrefs::Save();
  SetUserProgressHash(key->facebookUserId, Data::GetProgressHash(backend->userProgress));
  if (!GameBackend::SameLevels(device, merged)) {
    Debug::Log("Online progress brought in. Levels count: " + std::to_string(merged.levels.size()));
    ResetLevelMap();
  }
  // What this device won meanwhile goes back up.
  if (!GameBackend::SameLevels(merged, online)) SaveUserProgress();
}

void GameDataManager::DownloadSaveCallback(LoadingError error) {
  Data* backend = Backend();
  if (error != LoadingError::none || !backend) {
    Debug::Log("Get save failed");
    if (error == LoadingError::unauthorized) MarkLoginRefused();
    return;
  }
  const UserSave save = GameBackend::Clamped(backend->userSave, "the online save");
  DeleteLocalSave();
  for (int b = 0; b < static_cast<int>(BoostType::None); ++b)
    PlayerPrefs::SetInt(ToString(static_cast<BoostType>(b)), save.*GameBackend::kUserSaveFields[b].field);
  SetGemBalance(save.gemsCount);
  SetUserSaveHash(FacebookId(), Data::GetSaveHash(backend->userSave));
  Debug::Log("Get save success");
}

// ---- wiping

void GameDataManager::DeleteLocalProgress() {
  // Up to the last level the map has open, and past it to any level that still holds a score or
  // stars (a gap in the progress would otherwise leave the old account's later levels behind).
  const int last =
      std::min(kMaxLevels, std::max(LevelsMap::_instance ? LevelsMap::_instance->GetLastestReachedLevel() : 1,
                                    HighestStoredLevel()));
  for (int n = 1; n <= last; ++n) {
    PlayerPrefs::DeleteKey(PrefKeys::LevelStars(n));
    PlayerPrefs::DeleteKey(PrefKeys::BestScore(n));
  }
  PlayerPrefs::Save();
}

void GameDataManager::DeleteLocalSave() {
  for (int b = 0; b <= static_cast<int>(BoostType::None); ++b)
    PlayerPrefs::DeleteKey(ToString(static_cast<BoostType>(b)));
  PlayerPrefs::DeleteKey(PrefKeys::Gems);
  PlayerPrefs::Save();
}

// The wipe comes before ResetLevelMap because DeleteLocalProgress asks the map how far it had got.
// The uploads come last because they read the preferences, and so send an empty level list with
// lastOpenLevel 1.
void GameDataManager::BeginGameFromStart() {
  DeleteLocalProgress();
  DeleteLocalSave();
  SetGemBalance(kFreshStartGems);
  ResetLevelMap();
  SaveUserProgress();
  SaveUserSave();
}

// ---- stored hashes

std::string GameDataManager::GetUserSaveHash(const std::string& id) {
  return PlayerPrefs::GetString(PrefKeys::UserSaveHash(id), "");
}

std::string GameDataManager::GetUserProgressHash(const std::string& id) {
  return PlayerPrefs::GetString(PrefKeys::UserProgressHash(id), "");
}

void GameDataManager::SetUserSaveHash(const std::string& id, const std::string& hash) {
  PlayerPrefs::SetString(PrefKeys::UserSaveHash(id), hash);
  PlayerPrefs::Save();
}

void GameDataManager::SetUserProgressHash(const std::string& id, const std::string& hash) {
  Debug::Log("Save user progress hash: " + hash);
  PlayerPrefs::SetString(PrefKeys::UserProgressHash(id), hash);
  PlayerPrefs::Save();
}

// ---- notifications and logout

void GameDataManager::OnDataConflict() {
  // Raising the event transfers nothing by itself; which copy wins is up to its subscribers.
  if (!DataConflict.empty()) DataConflict.Invoke();
}

void GameDataManager::OnContinueOrBeginFromStart() {
  if (!ContinueOrBeginFromStart.empty()) ContinueOrBeginFromStart.Invoke();
}

void GameDataManager::LogoutFacebook() {
  if (FacebookManager::THIS) FacebookManager::THIS->CallFBLogout();
}

// ---- friends and the leaderboard

void GameDataManager::GetFriends(std::vector<std::string> ids) {
  if (!key) return;
  if (Data* backend = Backend()) backend->DownloadFriendsProgress(key, std::move(ids), &GetFriendsCallback);
}

void GameDataManager::GetFriendsCallback(LoadingError error) {
  Data* backend = Backend();
  // No friend with progress yet still puts the player on the map and the leaderboard.
  const bool none = error == LoadingError::noFriendsExist;
  if ((error != LoadingError::none && !none) || !backend) {
    Debug::Log(std::string("Get friends Error: ") + Name(error));
    return;
  }
  if (none) Debug::Log(std::string("Get friends Error: ") + Name(error));
  Debug::Log("Get friends progress callback");
  // Friends are downloaded again after every won level: each keeps one entry (with its picture and
  // avatar), whose level follows the latest download.
  auto entry = [](const std::string& id) -> std::shared_ptr<FriendData> {
    for (const auto& f : FacebookManager::Friends)
      if (f->FacebookID == id) return f;
    auto f = std::make_shared<FriendData>();
    f->FacebookID = id;
    f->userID = id;
    FacebookManager::Friends.push_back(f);
    return f;
  };
  const std::string me = NetworkManager::facebookUserID;
  if (auto self = std::find_if(FacebookManager::Friends.begin(), FacebookManager::Friends.end(),
                               [&](const auto& f) { return f->FacebookID == me; });
      self == FacebookManager::Friends.end())
    FacebookManager::Friends.push_back(FacebookManager::GetCurrentUserAsFriend());
  if (!none) {
    for (const auto& [id, progress] : backend->friendsProgress) {
      auto f = entry(id);
      f->level = progress.lastOpenLevel;
      if (auto name = FacebookManager::FriendNames.find(id); name != FacebookManager::FriendNames.end())
        f->Name = name->second;
    }
  }
  NetworkManager::FriendsOnMapLoaded();
}

void GameDataManager::GetLeadboardOnLevel() {
  if (!key) return;
  std::vector<std::string> ids;
  for (const auto& f : FacebookManager::Friends) ids.push_back(f->FacebookID);
  Debug::Log("Get leaderboard friends count: " + std::to_string(ids.size()));
  // The player's own score and every friend of the login are asked for too, also before the
  // friends' download is in (a win asks for both at once).
  auto add = [&ids](const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  add(key->facebookUserId);
  for (const auto& [id, name] : FacebookManager::FriendNames) add(id);
  if (Data* backend = Backend()) backend->DownloadFriendsProgress(key, std::move(ids), &GetLeadboardCallback);
}

void GameDataManager::GetLeadboardCallback(LoadingError error) {
  Data* backend = Backend();
  // Nobody with progress on the backend: the player's row still comes from the device.
  const bool none = error == LoadingError::noFriendsExist;
  if ((error != LoadingError::none && !none) || !backend) {
    Debug::Log(std::string("Load Leadboard Error: ") + Name(error));
    return;
  }
  const int level = PlayerPrefs::GetInt(PrefKeys::OpenLevel, 0);
  auto& rows = NetworkManager::leadboardList;
  rows.clear();
  const std::map<std::string, UserProgress> downloaded = none ? std::map<std::string, UserProgress>{}
                                                              : backend->friendsProgress;
  Debug::Log("Get leaderboard callback friends count: " + std::to_string(downloaded.size()));
  auto friendWithId = [](const std::string& id) -> std::shared_ptr<FriendData> {
    for (const auto& f : FacebookManager::Friends)
      if (f->FacebookID == id) return f;
    return nullptr;
  };
  // The login's own id, also while its first answer (which keeps it on the device) is on its way.
  const std::string me = key ? key->facebookUserId : FacebookId();
  const int myBest = PlayerPrefs::GetInt(PrefKeys::BestScore(level), 0);
  for (const auto& [id, progress] : downloaded) {
    auto row = std::make_shared<LeadboardPlayerData>();
    auto f = friendWithId(id);
    const auto name = FacebookManager::FriendNames.find(id);
    const bool known = f || name != FacebookManager::FriendNames.end() || id == me;
    if (known && level >= 1 && progress.levels.size() >= static_cast<size_t>(level)) {
      row->friendData = f;
      if (f) row->picture = f->picture;
      row->userID = id;
      row->score = progress.levels[static_cast<size_t>(level) - 1].score;
      if (f)
        row->Name = f->Name;
      else if (name != FacebookManager::FriendNames.end())
        row->Name = name->second;
    }
    // This device may have bettered what the backend holds.
    if (row->userID == me) row->score = std::max(row->score, myBest);
    rows.push_back(std::move(row));
  }
  if (std::none_of(rows.begin(), rows.end(), [&](const auto& r) { return r->userID == me; })) {
    Debug::Log("Plyer not in leaderboard list");
    auto row = std::make_shared<LeadboardPlayerData>();
    if (auto self = friendWithId(me)) {
      row->friendData = self;
      row->picture = self->picture;
      row->Name = self->Name;
    }
    row->userID = me;
    row->score = myBest;
    rows.push_back(std::move(row));
  }
}

}  // namespace bg
