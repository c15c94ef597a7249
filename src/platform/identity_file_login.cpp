/*
 * Answers account, session and picture queries from a local XML file, parsing it afresh for each
 * one that needs it. An unusable file gives an empty list and leaves a reason in problem_, which
 * the next parse resets; a bad account is only logged and skipped. The preferences hold just the
 * id of the signed-in account, so its name, token and friends come from the file at each lookup.
 */
#include "platform/identity_file_login.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/log.h"
#include "platform/player_prefs.h"
#include "platform/xml.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// The limit counts bytes, not characters. Bytes from 0x80 up pass, so UTF-8 ids are accepted; as
// signed chars they would be negative and fail the first test.
bool IsGoodId(const std::string& id) {
  if (id.empty() || id.size() > IdentityFileLogin::kMaxIdBytes) return false;
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// An empty value must stay empty, since Read() later fills in only empty friend pictures. With
// folder /data, "a/../ann.png" gives /data/ann.png; the disk is not consulted.
std::string PicturePath(const fs::path& folder, const std::string& given) {
  if (given.empty() || IsPictureAddress(given)) return given;
  const fs::path p(given);
  return (p.is_absolute() ? p : folder / p).lexically_normal().string();
}

}  // namespace

std::vector<SocialAccount> IdentityFileLogin::Read() {
  problem_.clear();
  std::error_code ec;
  const auto size = fs::file_size(path_, ec);
  if (ec) {
    problem_ = "no identity file at " + path_;
    return {};
  }
  if (size > kMaxFileBytes) {
    problem_ = "the identity file " + path_ + " is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return {};
  }
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  XmlDocument doc = ParseXml(text.str());
  if (!doc) {
    problem_ = "the identity file " + path_ + " is not XML: " + doc.error;
    return {};
  }
  if (std::string_view(doc.root().name()) != "Identities") {
    problem_ = "the identity file " + path_ + " has no \"Identities\" root";
    return {};
  }
  // Made absolute so that the picture paths do not depend on a later change of working directory.
  const fs::path folder = fs::absolute(fs::path(path_), ec).parent_path();
  std::vector<SocialAccount> accounts;
  std::map<std::string, std::string> pictures;
  int index = 0;
  for (pugi::xml_node a : doc.root().children("Account")) {
    ++index;
    SocialAccount acc;
    acc.userId = a.attribute("id").value();
    acc.name = a.attribute("name").value();
    acc.accessToken = a.attribute("token").value();
    acc.picture = PicturePath(folder, a.attribute("picture").value());
    // Compared with accepted accounts only: one left out for lack of a token does not use up its
    // id.
    const bool duplicate =
        std::any_of(accounts.begin(), accounts.end(), [&](const auto& o) { return o.userId == acc.userId; });
    if (!IsGoodId(acc.userId) || acc.accessToken.empty() || duplicate) {
      // Named by its place in the file: its token must not reach the log.
      Debug::LogWarning("identity file: account " + std::to_string(index) +
                        (duplicate ? " repeats an id" : " needs an id and a token") + "; it is left out");
      continue;
    }
    if (acc.name.empty()) acc.name = acc.userId;
    for (pugi::xml_node f : a.children("Friend")) {
      SocialFriend fr{f.attribute("id").value(), f.attribute("name").value(),
                      PicturePath(folder, f.attribute("picture").value())};
      if (!IsGoodId(fr.userId) || fr.userId == acc.userId) continue;
      acc.friends.push_back(std::move(fr));
    }
    // Must come before the move below, which empties acc.
    pictures[acc.userId] = acc.picture;
    accounts.push_back(std::move(acc));
  }
  // A second pass, because a friend's account may stand later in the file than the friend entry.
  for (SocialAccount& acc : accounts)
    for (SocialFriend& fr : acc.friends)
      if (fr.picture.empty())
        if (auto it = pictures.find(fr.userId); it != pictures.end()) fr.picture = it->second;
  if (accounts.empty() && problem_.empty()) problem_ = "the identity file " + path_ + " lists no accounts";
  return accounts;
}

std::optional<SocialAccount> IdentityFileLogin::Find(const std::string& userId) {
  for (SocialAccount& a : Read())
    if (a.userId == userId) return std::move(a);
  return std::nullopt;
}

std::vector<SocialAccount> IdentityFileLogin::Accounts() { return Read(); }

// An unknown id changes nothing, so an earlier session stays in place.
std::optional<SocialAccount> IdentityFileLogin::LogIn(const std::string& userId) {
  auto account = Find(userId);
  if (!account) return std::nullopt;
  PlayerPrefs::SetString(kSessionKey, account->userId);
  PlayerPrefs::Save();
  return account;
}

// If the stored id is no longer in the file, the result is empty but the key stays, so the session
// resumes once the account is listed again.
std::optional<SocialAccount> IdentityFileLogin::Session() {
  const std::string id = PlayerPrefs::GetString(kSessionKey, "");
  if (id.empty()) return std::nullopt;
  return Find(id);
}

void IdentityFileLogin::LogOut() {
  PlayerPrefs::DeleteKey(kSessionKey);
  PlayerPrefs::Save();
}

// An account's own picture wins wherever it stands; otherwise the first non-empty one given by a
// friend entry is used.
std::string IdentityFileLogin::PictureOf(const std::string& userId) {
  std::string found;
  for (const SocialAccount& a : Read()) {
    if (a.userId == userId && !a.picture.empty()) return a.picture;
    for (const SocialFriend& f : a.friends)
      if (f.userId == userId && found.empty()) found = f.picture;
  }
  return found;
}

std::string IdentityFileLogin::Problem() {
  Read();
  return problem_;
}

}  // namespace bg
