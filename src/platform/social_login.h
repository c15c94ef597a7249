#pragma once
// The social login the game signs players in with. The real service lives outside the game; what
// the game needs of it is this: the accounts a player may sign in as, a sign-in that yields the
// user id, display name, access token, picture and friends (ids, names, pictures), a session that
// outlives the game, and a sign-out.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

// Whether a picture is given as an http(s) address (to download) rather than a file.
inline bool IsPictureAddress(std::string_view picture) {
  return picture.rfind("http://", 0) == 0 || picture.rfind("https://", 0) == 0;
}

struct SocialFriend {
  std::string userId;
  std::string name;
  // A picture file (absolute path) or an http(s) address; empty when there is none.
  std::string picture;
};

struct SocialAccount {
  std::string userId;
  std::string name;
  std::string accessToken;
  std::string picture;  // as for a friend
  std::vector<SocialFriend> friends;
};

class SocialLogin {
 public:
  virtual ~SocialLogin() = default;

  // The accounts the player can choose from, in the order to show them.
  virtual std::vector<SocialAccount> Accounts() = 0;
  // Signs in as one of them; nothing when there is no such account.
  virtual std::optional<SocialAccount> LogIn(const std::string& userId) = 0;
  // The account still signed in from an earlier run, if any.
  virtual std::optional<SocialAccount> Session() = 0;
  virtual void LogOut() = 0;
  // The picture of any user the service knows (an account or a friend); empty when none.
  virtual std::string PictureOf(const std::string& userId) = 0;
  // Why the service has no accounts to offer, for the sign-in window; empty when it has some.
  virtual std::string Problem() = 0;

  // The service the game uses. Until one is put in place there is none, and the game puts in the
  // identity file of its settings when it first needs one.
  static void Use(std::shared_ptr<SocialLogin> service);
  static std::shared_ptr<SocialLogin> Current();
  static bool HasService();
};

}  // namespace bg
