#pragma once
// The answer to "GetFriendsProgress": a "Document" root with one child per friend, each carrying
// the friend's "userid" and the Base64 text of the stored progress bytes in "data".
#include <string>
#include <vector>

namespace bg::server {

struct FriendEntry {
  std::string userId;
  std::string base64;
};

std::string FriendsDocument(const std::vector<FriendEntry>& friends);

}  // namespace bg::server
