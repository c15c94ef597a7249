#pragma once
// The game's side of the social login: the login and logout buttons, the friends (ids, names and
// pictures) the login delivers, and the player's own entry among them. The service itself is
// outside the game (see platform/social_login.h); its stand-in is an identity file whose accounts
// the player picks from in the "SocialLogin" window.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "platform/picture.h"
#include "platform/social_login.h"
#include "services/backend/friend_data.h"

namespace bg {

class GameObject;

class FacebookManager : public Component {
 public:
  static FacebookManager* THIS;  // set when it is created

  Ref<GameObject> facebookButton;  // the login button
  Ref<GameObject> logoutButton;    // shown instead while logged in
  Ref<GameObject> playerBadge;     // the logged-in player's picture and name beside it
  // Parts of windows that are there only with a login (the friends' leaderboard) or only without
  // one (the player's own best score).
  std::vector<Ref<GameObject>> shownWhileLoggedIn, shownWhileLoggedOut;
  static std::vector<std::shared_ptr<FriendData>> Friends;
  static std::map<std::string, std::string> FriendNames;
  static std::string userID;
  static std::string userName;  // the logged-in player's name, as the login gave it
  bool loginForSharing = false;
  std::string lastResponse;
  std::string status = "Ready";

  // Pictures: the size limits of a download or a file.
  static constexpr PictureLimits kPictureLimits{1 << 20, 1024, 1024};
  // A downloaded picture is cut to this many pixels from its lower-left corner.
  static constexpr int kPictureCut = 50;

  void CallFBLogout();
  void LoggedSuccefull();
  static std::shared_ptr<FriendData> GetCurrentUserAsFriend();
  void GetPictureByURL(const std::string& url, std::shared_ptr<FriendData> friendData);
  std::string shareText();

  // ---- the social login's hooks
  // Starts the service; a session still open from an earlier run logs in again.
  void CallFBInit();
  // Opens the window to pick an account in.
  void CallFBLogin();
  void CallFBLoginForPublish();
  void Share();
  // Asks the backend for the progress of the friends the login delivered.
  void GetFriendsList();
  void GetUserName();
  // Loads the player's profile picture.
  void GetPicture();
  void ReadScores();
  // Loads the pictures of the friends that have none yet.
  void GetFriendsPicture();

  // The stand-in's login as one account: what the real service's success handler does. False when
  // the service does not know the account.
  bool LogInAs(const std::string& userId);

  // A leaderboard strip stands where the map's Log out button and the player's badge are: they
  // are put away while one shows (the strip lets them show through), and back once none does.
  void CoverButtons(bool covered);

  // The service in use (the identity file of the settings unless another was put in place).
  static std::shared_ptr<SocialLogin> Service();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void ClassStart();

 private:
  int covered_ = 0;
  void LoggedIn(const SocialAccount& account);
  void ShowButtons(bool loggedIn);
  // Loads the picture of `userId` from the service's file or address, then hands it on.
  void LoadPicture(const std::string& userId, std::shared_ptr<FriendData> into);
  Routine Download(std::string url, std::shared_ptr<FriendData> friendData);
};

}  // namespace bg
