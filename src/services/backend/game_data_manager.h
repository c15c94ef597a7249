#pragma once
// The online save's decisions: at a social login, whether the device's save and progress or the
// backend's copies win; turning the preferences into the backend's records and back; pushing the
// device's state to the backend whenever the game reports a change; and fetching the friends'
// progress for the map and the leaderboard.
//
// The stored hashes ("UserSaveHash." / "UserProgressHash." followed by the user id) describe the
// copy this device last exchanged with the backend: when the backend's hashes still equal them, no
// other device has changed the backend's copy since, and this device's state may overwrite it.
//
// Before the first login of a run there is no key, and every request asked for sends nothing.
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "services/backend/data.h"

namespace bg {

class GameDataManager {
 public:
  using LoadingError = GameBackend::LoadingError;

  // The credentials of the current login; absent until the first login of the run.
  static std::optional<GameBackend::AccessKey> key;
  // The user id of the last login on this device (the preference "FacebookId").
  static std::string FacebookId();
  static void FacebookId(const std::string& id);
  // The backend's hashes fetched at a same-account login; empty until they arrive.
  static std::string saveHashFromServer;
  static std::string progressHashFromServer;

  // Local and backend copies disagree and the player must choose.
  static Event<> DataConflict;
  // Offers the choice between continuing with this device's progress and starting over.
  static Event<> ContinueOrBeginFromStart;

  // The login decision (same account, another account, or the first login on this device).
  static void LoginWithFB(const std::string& facebookId, const std::string& accessToken);
  // The same-account decision, once both backend hashes are in.
  static void CheckDataSync();

  static void SaveUserProgress();
  static void SaveUserSave();
  static void GetUserSaveFromServer();
  static void GetUserProgressFromServer();
  // Wipes the device's progress and save, starts with 5 gems and uploads that.
  static void BeginGameFromStart();

  // The records as the preferences hold them now.
  static GameBackend::UserProgress CreatUserProgressObject();
  static GameBackend::UserSave CreateUserSaveObject();

  static std::string GetUserSaveHash(const std::string& id);
  static std::string GetUserProgressHash(const std::string& id);
  static void SetUserSaveHash(const std::string& id, const std::string& hash);
  static void SetUserProgressHash(const std::string& id, const std::string& hash);

  static void OnDataConflict();
  static void OnContinueOrBeginFromStart();
  // Logs the player out of the social login (which reloads the scene).
  static void LogoutFacebook();

  // Friends on the map: their progress, for these user ids.
  static void GetFriends(std::vector<std::string> ids);
  // The leaderboard of the level in "OpenLevel": the progress of every friend (the player too).
  static void GetLeadboardOnLevel();

  // ---- what the backend's answers do
  static void GetProgressHashCallback(LoadingError error);
  static void GetSaveHashCallback(LoadingError error);
  static void ChangeAccountCallback(LoadingError error);
  static void FirstLoginFBCallback(LoadingError error);
  // Uploads: `userId` and `sentHash` are the account and the hash of the bytes that were sent.
  static void SaveUserProgressCallback(LoadingError error, const std::string& userId, const std::string& sentHash);
  static void SaveUserSaveCallback(LoadingError error, const std::string& userId, const std::string& sentHash);
  static void GetUserProgressCallback(LoadingError error);
  static void DownloadSaveCallback(LoadingError error);
  static void GetFriendsCallback(LoadingError error);
  static void GetLeadboardCallback(LoadingError error);

  // Deleting the device's data of one kind.
  static void DeleteLocalProgress();
  static void DeleteLocalSave();

  // The state a new run of the game starts with (no key, the id read again from the preferences,
  // no backend hashes, no friends): the game session calls it for every game it starts.
  static void ClassStart();

 private:
  // Read from the preferences on first use after ClassStart.
  static std::optional<std::string> facebookID;
};

}  // namespace bg
