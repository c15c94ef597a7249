#pragma once
// What the server accepts as a user id, a game bundle id and a display name. Everything here comes
// from outside (a request, the command line) and ends up in the database and in the friends
// document, so anything unusual is refused rather than escaped.
#include <string_view>

namespace bg::server {

inline constexpr size_t kMaxUserIdBytes = 64;
inline constexpr size_t kMaxBundleIdBytes = 128;
inline constexpr size_t kMaxNameBytes = 100;
inline constexpr size_t kMaxTokenBytes = 256;

// Letters, digits, '.', '_' and '-': social-login ids are digits, test accounts are words.
bool IsValidUserId(std::string_view id);
// A package name such as "com.example.game".
bool IsValidBundleId(std::string_view id);
// Any UTF-8 text without control characters, empty allowed.
bool IsValidName(std::string_view name);

}  // namespace bg::server
