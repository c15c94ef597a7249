/*
 * Computes MD5 digests and converts between bytes and Base64 text through OpenSSL's EVP functions.
 * Encoding goes through AppendBase64, which Md5Base64 reaches by way of Base64Encode; decoding
 * checks the text itself first, since the padding count is needed to trim the result.
 */
#include "platform/hash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace bg {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes) {
  std::array<uint8_t, 16> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
  return digest;
}

void AppendBase64(std::string& out, std::span<const uint8_t> bytes) {
  const size_t start = out.size();
  // Every started group of 3 bytes takes 4 characters: 4 bytes give 4 * (6 / 3) = 8. The encoder's
  // closing NUL lands on the string's own terminator.
  out.resize(start + 4 * ((bytes.size() + 2) / 3));
  // EVP_EncodeBlock takes an int length; feed it in slices that stay far below that.
  constexpr size_t kSlice = 3 << 20;
  size_t written = 0;
  for (size_t at = 0; at < bytes.size(); at += kSlice) {
    // The slice size is a multiple of 3, so only the last slice can end in padding and the pieces
    // join into one valid text.
    const size_t n = std::min(kSlice, bytes.size() - at);
    written += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start + written), bytes.data() + at,
                               static_cast<int>(n));
  }
  out.resize(start + written);
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  AppendBase64(out, bytes);
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (value(c) < 0 && c != '=') return std::nullopt;
    clean += c;
  }
  if (clean.size() % 4) return std::nullopt;
  size_t padding = 0;
  while (padding < clean.size() && padding < 2 && clean[clean.size() - 1 - padding] == '=') ++padding;
  // Any '=' before the counted padding is misplaced: "A===" counts 2, but its first '=' is at 1,
  // below 4 - 2.
  if (clean.find('=') < clean.size() - padding) return std::nullopt;
  if (clean.empty()) return std::vector<uint8_t>{};
  if (clean.size() > INT_MAX) return std::nullopt;
  std::vector<uint8_t> out(clean.size() / 4 * 3);
  // "QQ==" decodes to n = 3 with padding 2, which leaves 1 byte.
  const int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  // The decoder counts the bytes that the padding stands for; they are not part of the data.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

// 16 bytes make 6 groups, hence 24 characters.
std::string Md5Base64(std::span<const uint8_t> bytes) { return Base64Encode(Md5(bytes)); }

}  // namespace bg
