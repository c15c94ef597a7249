#pragma once
// The login state of the online save: whether a player is logged in, the ids the social login
// gave, the leaderboard's rows, and the notifications the map and the leaderboard listen to.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "services/backend/friend_data.h"

namespace bg {

class GameObject;

class NetworkManager : public Component {
 public:
  static NetworkManager* THIS;  // set when it starts

  // The user id the social login delivered.
  static std::string facebookUserID;
  static std::vector<std::shared_ptr<LeadboardPlayerData>> leadboardList;
  std::string titleId;

  // The notice that the online save is behind (shown for a few seconds, taking no touch), and the
  // window that says a refused login was ended.
  Ref<GameObject> behindNotice;
  float noticeSeconds = 5;
  static constexpr const char* kLoginRefusedWindow = "LoginRefused";

  static Event<> OnLoginEvent;
  static Event<> OnLogoutEvent;
  static Event<> OnFriendsOnMapLoaded;
  static Event<> OnPlayerPictureLoaded;
  static Event<> OnLevelLeadboardLoaded;

  bool IsLoggedIn() const { return isLoggedIn; }
  // Raises OnLoginEvent (true) or OnLogoutEvent (false).
  void IsLoggedIn(bool value);

  // The user id of the online save (the preference "UserID", saved on every set).
  static std::string UserID();
  static void UserID(const std::string& id);

  // The social login's entry once it has put the user id into facebookUserID.
  static void LoginWithFB(const std::string& accessToken);
  static bool IsYou(const std::string& playerId);
  static void FriendsOnMapLoaded();
  static void PlayerPictureLoaded();
  static void LevelLeadboardLoaded();

  // Wipes every preference but the settings (sound, music, launch counts and the online save's
  // own settings), then shows the map afresh.
  void ResetData();

  void Start() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
  void OnDestroy() override;

  // Back to how a new run finds the statics.
  static void ClassStart();

 private:
  bool isLoggedIn = false;
  double hideNoticeAt_ = 0;
  static std::string userID;
  // A refused login was ended: the scene it reloads says why.
  static bool tellLoginRefused;
};

}  // namespace bg
