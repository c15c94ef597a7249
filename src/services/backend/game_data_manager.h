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
// Before the first login of a run there is no key, and every request asked for sends nothing; a
// logout forgets the key at once.
//
// An upload that does not go through (the backend fails, refuses or does not answer) never takes
// the player anywhere: the device keeps its copy and tries again later, waiting longer after each
// failure, and the player is told once, quietly, that the online save is behind. A token the
// backend refuses is not tried again; the player is logged out at the next calm moment (on the
// map), and told why.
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

  // Local and backend copies disagree and the player must choose. Raised once the backend's copies
  // are in (below), so that the question can say what each choice keeps and replaces.
  static Event<>& DataConflict;
  // The backend's copies the question is about.
  static std::optional<GameBackend::UserProgress> onlineProgress;
  static std::optional<GameBackend::UserSave> onlineSave;
  // Fetches the backend's copies, then raises DataConflict; when they cannot be read nobody is asked
  // and nothing changes.
  static void AskWhichProgress();
  // Whether anything was played on this device: a level, or gems other than a fresh start's (the
  // 5 gems of a new account, or the welcome gift untouched and no boost).
  static bool PlayedOnThisDevice();
  // Offers the choice between continuing with this device's progress and starting over.
  static Event<>& ContinueOrBeginFromStart;

  // The login decision (same account, another account, or the first login on this device).
  static void LoginWithFB(const std::string& facebookId, const std::string& accessToken);
  // The device holds exactly the copies it last exchanged with that account.
  static bool InStepWith(const std::string& id);
  // The backend took the current login: its id becomes the last login of this device.
  static void AcceptLogin();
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

  // ---- uploads that did not go through
  // Tries the uploads again whose wait is over; called every frame with the real time.
  static void Update(double now);
  // An upload failed and has not gone through since.
  static bool OnlineSaveBehind();
  // The backend refused the token of the current login.
  static bool LoginRefused() { return loginRefused; }
  // True once each time the online save falls behind: when the player is to be told.
  static bool TakeBehindNotice();
  static bool BehindNoticeDue();
  // The logout's side: the key, the backend's hashes and the uploads waiting are forgotten, so
  // that nothing more is sent for that account.
  static void ForgetLogin();
  // Waits between tries of a failed upload: the first, doubling up to the last.
  static constexpr double kFirstRetrySeconds = 5;
  static constexpr double kLastRetrySeconds = 300;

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
  // After a push the backend answered with more than was sent: its progress folded into the
  // device's, level by level, never lowering what the device holds.
  static void MergeOnlineProgressCallback(LoadingError error);
  static void GetFriendsCallback(LoadingError error);
  static void GetLeadboardCallback(LoadingError error);

  // Deleting the device's data of one kind.
  static void DeleteLocalProgress();
  static void DeleteLocalSave();

  // The state a new run of the game starts with (no key, the id read again from the preferences,
  // no backend hashes, no friends): the game session calls it for every game it starts.
  static void ClassStart();

 private:
  enum class Kind { Save, Progress };
  static void PushFailed(Kind kind, const std::string& userId, bool refused);
  static void PushDone(Kind kind, const std::string& userId);
  static void MarkLoginRefused();

  // Read from the preferences on first use after ClassStart.
  static std::optional<std::string> facebookID;
  static bool loginRefused;
};

}  // namespace bg
