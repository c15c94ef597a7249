/*
 * Makes random tokens and checks them against a salted HMAC-SHA256. NewToken writes the random
 * bytes as hex, DigestNewToken hashes that text under a fresh salt, and TokenMatches repeats the
 * hash under the stored salt and compares. The hash covers the characters as given, so "AB" and
 * "ab" are different tokens. A failing random source or HMAC throws std::runtime_error.
 */
#include "server/tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace bg::server {
namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kSaltBytes = 16;

std::vector<uint8_t> RandomBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  return bytes;
}

std::array<uint8_t, 32> Hmac(const std::vector<uint8_t>& salt, std::string_view token) {
  std::array<uint8_t, 32> out{};
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), salt.data(), static_cast<int>(salt.size()),
            reinterpret_cast<const unsigned char*>(token.data()), token.size(), out.data(), &length) ||
      length != out.size()) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return out;
}

}  // namespace

std::string NewToken() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : RandomBytes(kTokenBytes)) {
    // High four bits first: byte 0x3f becomes "3f", and 32 bytes make 64 characters.
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

TokenDigest DigestNewToken(std::string_view token) {
  TokenDigest result;
  result.salt = RandomBytes(kSaltBytes);
  const auto digest = Hmac(result.salt, token);
  result.digest.assign(digest.begin(), digest.end());
  return result;
}

bool TokenMatches(const TokenDigest& stored, std::string_view token) {
  const auto digest = Hmac(stored.salt, token);
  // CRYPTO_memcmp reads the same number of bytes from both buffers, so a stored digest of another
  // length must be refused first.
  if (stored.digest.size() != digest.size()) return false;
  return CRYPTO_memcmp(digest.data(), stored.digest.data(), digest.size()) == 0;
}

void SpendTokenCheck(std::string_view token) {
  static const std::vector<uint8_t> kNoSalt(kSaltBytes, 0);
  static const std::array<uint8_t, 32> kNoDigest{};
  const auto digest = Hmac(kNoSalt, token);
  (void)CRYPTO_memcmp(digest.data(), kNoDigest.data(), digest.size());
}

}  // namespace bg::server
