#pragma once
// Account tokens. A token is 32 random bytes shown once, as hex, when the account is made; the
// server keeps only a random per-account salt and HMAC-SHA256(salt, token), so a copy of the
// database does not let anyone in. Tokens are high-entropy random values, not passwords a person
// chose, so one keyed hash is as strong as a slow password KDF here and keeps every request cheap.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bg::server {

struct TokenDigest {
  std::vector<uint8_t> salt;
  std::vector<uint8_t> digest;
};

// A fresh token from the system's secure random source. Throws std::runtime_error when that
// source fails (nothing weaker is ever used instead).
std::string NewToken();

// A fresh random salt and the digest of `token` under it.
TokenDigest DigestNewToken(std::string_view token);

// Whether `token` is the one `stored` was made from. Takes the same time whatever the token,
// however many leading bytes of the digest it gets right.
bool TokenMatches(const TokenDigest& stored, std::string_view token);

// Spends the time of one TokenMatches against nothing, so that an unknown user id answers no
// faster than a wrong token for a known one.
void SpendTokenCheck(std::string_view token);

}  // namespace bg::server
