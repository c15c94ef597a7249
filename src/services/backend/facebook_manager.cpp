#include "services/backend/facebook_manager.h"

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <set>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "localisation/localisation.h"
#include "platform/http_client.h"
#include "platform/identity_file_login.h"
#include "platform/picture.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"
#include "progress/popup_window.h"
#include "services/backend/backend_settings.h"
#include "services/backend/game_data_manager.h"
#include "services/backend/network_manager.h"

namespace bg {

FacebookManager* FacebookManager::THIS = nullptr;
std::vector<std::shared_ptr<FriendData>> FacebookManager::Friends;
std::map<std::string, std::string> FacebookManager::FriendNames;
std::string FacebookManager::userID;
std::string FacebookManager::userName;

namespace {

// Pictures already loaded, by user id, and those on their way: a friend listed again by a later
// download is not fetched again.
std::map<std::string, SpritePtr>& PictureCache() {
  static std::map<std::string, SpritePtr> cache;
  return cache;
}
std::set<std::string>& PicturesOnTheirWay() {
  static std::set<std::string> pending;
  return pending;
}
// The friends the current login delivered.
std::vector<std::string>& SocialFriendIds() {
  static std::vector<std::string> ids;
  return ids;
}

// The identity file this class put in place itself, made again from the settings of the next run.
std::weak_ptr<SocialLogin>& DefaultService() {
  // Held weakly, so this note does not keep the service alive; ClassStart uses it to tell the
  // default from a service that others put in place.
  static std::weak_ptr<SocialLogin> service;
  return service;
}

// An address as the log shows it: a query or fragment may carry a token, so neither is written.
std::string Loggable(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The picture has arrived: every entry of that user gets it, and the player's is the profile's.
void Deliver(const std::string& userId, const SpritePtr& picture) {
  // Taken off before the null test, so that a later call can try again even when no picture came.
  PicturesOnTheirWay().erase(userId);
  if (!picture) return;
  PictureCache()[userId] = picture;
  for (const auto& f : FacebookManager::Friends)
    if (f->FacebookID == userId && !f->picture) f->picture = picture;
  if (userId == NetworkManager::facebookUserID) {
    InitScript::profilePic = picture;
    NetworkManager::PlayerPictureLoaded();
  }
}

}  // namespace

void FacebookManager::ClassStart() {
  Friends.clear();
  FriendNames.clear();
  userID.clear();
  PictureCache().clear();
  PicturesOnTheirWay().clear();
  SocialFriendIds().clear();
  InitScript::profilePic = nullptr;
  // The first test matters: with no service in use and the default expired, both sides would be
  // null and compare equal.
  if (SocialLogin::Current() && SocialLogin::Current() == DefaultService().lock()) SocialLogin::Use(nullptr);
}

// Makes the identity-file service on first use, so callers need no set-up step.
std::shared_ptr<SocialLogin> FacebookManager::Service() {
  if (!SocialLogin::HasService()) {
    auto service = std::make_shared<IdentityFileLogin>(BackendSettings::IdentityFile());
    DefaultService() = service;
    SocialLogin::Use(service);
  }
  return SocialLogin::Current();
}

void FacebookManager::Awake() { THIS = this; }

void FacebookManager::OnDestroy() {
  // Another instance may have woken and taken over THIS before this one goes, and its pointer must
  // stay.
  if (THIS == this) THIS = nullptr;
  // Its downloads went with it.
  PicturesOnTheirWay().clear();
}

void FacebookManager::OnEnable() {
  Ref<FacebookManager> self(this);
  NetworkManager::OnFriendsOnMapLoaded.Subscribe(
      [self] {
        if (self) self->GetFriendsPicture();
      },
      this);
  // A won level moves the player on among the friends: the map and the leaderboard see it.
  LevelManager::OnWin.Subscribe(
      [self] {
        if (self && NetworkManager::THIS && NetworkManager::THIS->IsLoggedIn()) self->GetFriendsList();
      },
      this);
}

void FacebookManager::OnDisable() {
  NetworkManager::OnFriendsOnMapLoaded.UnsubscribeOwner(this);
  LevelManager::OnWin.UnsubscribeOwner(this);
}

void FacebookManager::Start() {
  // Buttons first, session second: CallFBInit may log in at once, and its ShowButtons(true) has to
  // come last.
  ShowButtons(NetworkManager::THIS && NetworkManager::THIS->IsLoggedIn());
  CallFBInit();
}

void FacebookManager::CoverButtons(bool covered) {
  covered_ = std::max(0, covered_ + (covered ? 1 : -1));
  const bool shown = NetworkManager::THIS && NetworkManager::THIS->IsLoggedIn() && covered_ == 0;
  if (logoutButton) logoutButton->SetActive(shown);
  if (playerBadge) playerBadge->SetActive(shown);
}

void FacebookManager::ShowButtons(bool loggedIn) {
  if (facebookButton) facebookButton->SetActive(!loggedIn);
  if (logoutButton) logoutButton->SetActive(loggedIn && covered_ == 0);
  for (const Ref<GameObject>& g : shownWhileLoggedIn)
    if (g) g->SetActive(loggedIn);
  for (const Ref<GameObject>& g : shownWhileLoggedOut)
    if (g) g->SetActive(!loggedIn);
  if (playerBadge) playerBadge->SetActive(loggedIn && covered_ == 0);
}

// ---- login and logout

void FacebookManager::CallFBInit() {
  // A player who left the game logged in comes back logged in, as with the real service.
  if (auto session = Service()->Session()) LoggedIn(*session);
}

void FacebookManager::CallFBLogin() {
  if (!ShowPopup("SocialLogin")) Debug::LogError("no window \"SocialLogin\" under \"CanvasGlobal\" to log in with");
}

bool FacebookManager::LogInAs(const std::string& id) {
  auto account = Service()->LogIn(id);
  if (!account) {
    Debug::LogError("social login: no account \"" + id + "\" to log in as");
    return false;
  }
  LoggedIn(*account);
  return true;
}

void FacebookManager::LoggedIn(const SocialAccount& account) {
  Debug::Log("Logged in as " + account.name + " (" + account.userId + ")");
  NetworkManager::facebookUserID = account.userId;
  userID = account.userId;
  userName = account.name.empty() ? account.userId : account.name;
  NetworkManager::UserID(account.userId);
  FriendNames.clear();
  SocialFriendIds().clear();
  for (const SocialFriend& f : account.friends) {
    FriendNames[f.userId] = f.name.empty() ? f.userId : f.name;
    SocialFriendIds().push_back(f.userId);
  }
  LoggedSuccefull();
  NetworkManager::LoginWithFB(account.accessToken);
  GetPicture();
  GetFriendsList();
}

void FacebookManager::LoggedSuccefull() {
  PlayerPrefs::SetInt(PrefKeys::FacebookLogged, 1);
  PlayerPrefs::Save();
  ShowButtons(true);
  Friends.clear();
}

void FacebookManager::CallFBLogout() {
  // Nothing more goes to that account, whatever is still under way or asked for next.
  GameDataManager::ForgetLogin();
  ShowButtons(false);
  if (NetworkManager::THIS) NetworkManager::THIS->IsLoggedIn(false);
  Friends.clear();
  Service()->LogOut();
  InitScript::profilePic = nullptr;
  PictureCache().clear();
  PicturesOnTheirWay().clear();
  if (World* w = gameObject()->world()) w->LoadScene("game");
}

// Makes a new entry at each call, without a name and at level 0. The picture may still be null;
// once the entry is in Friends, Deliver finds it by FacebookID and fills it.
std::shared_ptr<FriendData> FacebookManager::GetCurrentUserAsFriend() {
  auto me = std::make_shared<FriendData>();
  me->FacebookID = NetworkManager::facebookUserID;
  me->userID = NetworkManager::UserID();
  me->picture = InitScript::profilePic;
  return me;
}

std::string FacebookManager::shareText() {
  std::string text = Localisation::GetString("ShareText");
  const std::string score = std::to_string(LevelManager::Score);
  const std::string level = std::to_string(LevelManager::THIS ? LevelManager::THIS->flow.currentLevel : 0);
  std::string out;
  for (char c : text) {
    if (c == '%')
      out += score;
    else if (c == '$')
      out += level;
    else
      out += c;
  }
  return out;
}

// ---- friends and pictures

void FacebookManager::GetFriendsList() { GameDataManager::GetFriends(SocialFriendIds()); }

// With no entry to fill, LoadPicture makes a temporary one, and the picture reaches the profile
// through Deliver.
void FacebookManager::GetPicture() { LoadPicture(NetworkManager::facebookUserID, nullptr); }

void FacebookManager::GetFriendsPicture() {
  // A picture from a file arrives during the loop, and Deliver gives it to later entries of the
  // same user, which the first test then skips.
  for (const auto& f : Friends) {
    if (f->picture) continue;
    if (auto it = PictureCache().find(f->FacebookID); it != PictureCache().end()) {
      f->picture = it->second;
      continue;
    }
    LoadPicture(f->FacebookID, f);
  }
}

void FacebookManager::LoadPicture(const std::string& userId, std::shared_ptr<FriendData> into) {
  if (userId.empty() || PicturesOnTheirWay().count(userId)) return;
  const std::string where = Service()->PictureOf(userId);
  if (where.empty()) return;  // nobody gave this user a picture: the avatar stays hidden
  if (!into) {
    into = std::make_shared<FriendData>();
    into->FacebookID = into->userID = userId;
  }
  // Marked before either path starts, since both end by taking the mark off.
  PicturesOnTheirWay().insert(userId);
  if (IsPictureAddress(where)) {
    GetPictureByURL(where, into);
    return;
  }
  std::string error;
  auto image = LoadPictureFile(where, error, kPictureLimits);
  if (!image) {
    Debug::LogWarning("picture of " + userId + ": " + error);
    PicturesOnTheirWay().erase(userId);
    return;
  }
  into->picture = MakeSprite("picture " + userId, std::move(*image));
  Deliver(userId, into->picture);
}

void FacebookManager::GetPictureByURL(const std::string& url, std::shared_ptr<FriendData> friendData) {
  StartCoroutine(Download(url, std::move(friendData)));
}

Routine FacebookManager::Download(std::string url, std::shared_ptr<FriendData> friendData) {
  Debug::Log(Loggable(url));
  HttpRequest request;
  request.url = url;
  request.maxResponseBytes = kPictureLimits.maxBytes;
  request.timeoutSeconds = BackendSettings::TimeoutSeconds();
  // Decoding a picture of a million pixels takes longer than a frame lasts: it is done beside the
  // frames, and only the corner kept comes back.
  struct Decoded {
    std::optional<Image> corner;
    std::string error;
  };
  request.decode = [](const HttpResponse& answer) {
    auto d = std::make_shared<Decoded>();
    if (answer.status != 200) return std::any(d);
    if (auto image = DecodePng(answer.body, d->error, kPictureLimits))
      d->corner = LowerLeftCorner(*image, kPictureCut, kPictureCut);
    return std::any(d);
  };
  HttpCall call = HttpClient::Instance().Start(std::move(request));
  co_await WaitUntil(call.Finished());
  Debug::Log("get picture for " + Loggable(url));
  const std::string userId = friendData ? friendData->FacebookID : "";
  const HttpResponse& answer = call.response();
  const auto* decoded = std::any_cast<std::shared_ptr<Decoded>>(&answer.decoded);
  if (answer.failure != HttpFailure::None || answer.status != 200 || !decoded) {
    PicturesOnTheirWay().erase(userId);
    co_return;
  }
  if (!(*decoded)->corner) {
    Debug::LogWarning("picture of " + userId + ": " + (*decoded)->error);
    PicturesOnTheirWay().erase(userId);
    co_return;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "picture " + userId;
  sprite->SetImage(std::make_shared<const Image>(std::move(*(*decoded)->corner)));
  sprite->pixelsPerUnit = 1;
  sprite->pivot = {0, 1};  // the lower-left corner
  friendData->picture = sprite;
  Deliver(userId, sprite);
}

// ---- hooks the stand-in has no use for

void FacebookManager::CallFBLoginForPublish() { CallFBLogin(); }
void FacebookManager::Share() { Debug::Log(shareText()); }
void FacebookManager::GetUserName() {}
void FacebookManager::ReadScores() {}

}  // namespace bg
