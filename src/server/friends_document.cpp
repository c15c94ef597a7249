#include "server/friends_document.h"

#include <cstdint>
#include <span>

#include "platform/hash.h"

namespace bg::server {
namespace {

void AppendAttribute(std::string& out, const char* name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  out += '"';
}

}  // namespace

// Written straight into one string: a document of a thousand friends is most of what a
// leaderboard request costs, and a tree built first and then written out costs it twice over.
std::string FriendsDocument(const std::vector<FriendEntry>& friends) {
  size_t size = 64;
  for (const FriendEntry& f : friends) size += 32 + f.userId.size() + 4 * (f.bytes.size() + 2) / 3;
  std::string out;
  out.reserve(size);
  out += "<?xml version=\"1.0\" encoding=\"utf-8\"?><Document";
  if (friends.empty()) return out + "/>";
  out += '>';
  for (const FriendEntry& f : friends) {
    out += "<Friend";
    AppendAttribute(out, "userid", f.userId);
    // Base64 needs no escaping.
    out += " data=\"";
    AppendBase64(out, std::span(reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size()));
    out += '"';
    out += "/>";
  }
  out += "</Document>";
  return out;
}

}  // namespace bg::server
