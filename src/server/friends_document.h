#pragma once
// The answer to "GetFriendsProgress": a "Document" root with one child per friend, each carrying
// the friend's "userid" and the Base64 text of the stored progress bytes in "data".
#include <string>
#include <string_view>
#include <vector>

namespace bg::server {

struct FriendEntry {
  std::string_view userId;
  std::string_view bytes;  // the stored progress, Base64-encoded as the document is written
};

std::string FriendsDocument(const std::vector<FriendEntry>& friends);

}  // namespace bg::server
