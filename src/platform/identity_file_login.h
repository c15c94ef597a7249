#pragma once
// The social login's stand-in: accounts listed in a local identity file, one of which the player
// picks. The session (the account signed in) is kept in the preferences under
// "SocialLogin.Session", so a signed-in player stays signed in across restarts until signing out.
//
//   <Identities>
//     <Account id="1001" name="Ann" token="..." picture="pictures/ann.png">
//       <Friend id="1002" name="Ben" picture="pictures/ben.png"/>
//       <Friend id="1003" name="Cleo" picture="https://example.org/cleo.png"/>
//     </Account>
//   </Identities>
//
// Picture paths are relative to the file's folder unless absolute or an http(s) address; a friend
// without a picture of its own takes that of the account with the same id. The file is read again
// whenever it is asked about, so an edit counts at once.
#include <string>

#include "platform/pref_keys.h"
#include "platform/social_login.h"

namespace bg {

class IdentityFileLogin : public SocialLogin {
 public:
  static constexpr const char* kSessionKey = PrefKeys::LoginSession;
  // A file larger than this is refused unread.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxIdBytes = 128;

  explicit IdentityFileLogin(std::string path) : path_(std::move(path)) {}

  std::vector<SocialAccount> Accounts() override;
  std::optional<SocialAccount> LogIn(const std::string& userId) override;
  std::optional<SocialAccount> Session() override;
  void LogOut() override;
  std::string PictureOf(const std::string& userId) override;
  std::string Problem() override;

  const std::string& path() const { return path_; }

 private:
  std::vector<SocialAccount> Read();
  std::optional<SocialAccount> Find(const std::string& userId);

  std::string path_;
  std::string problem_;
};

}  // namespace bg
