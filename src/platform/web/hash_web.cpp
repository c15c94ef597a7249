// MD5 and Base64 on the web, where there is no OpenSSL: the same results as the desktop's.
#include <algorithm>
#include <cstring>

#include "platform/hash.h"

namespace bg {
namespace {

// Left-rotation amounts for the 64 steps of Block, four per round of sixteen, repeated four times.
// All lie between 4 and 23, which keeps both shifts in Rotl below 32, where they are defined.
constexpr uint32_t kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                 14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                 4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32), as the algorithm defines it.
constexpr uint32_t kSine[64] = {0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
                                0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
                                0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
                                0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
                                0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
                                0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
                                0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
                                0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
                                0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
                                0xeb86d391};

uint32_t Rotl(uint32_t x, uint32_t c) { return (x << c) | (x >> (32 - c)); }

// Folds the 64 bytes at p into the running state h, in place. Md5 calls it in message order, since
// each block starts from the state the previous one left.
void Block(uint32_t h[4], const uint8_t* p) {
  uint32_t m[16];
  // Words are assembled low byte first from single bytes, so the result depends neither on the
  // machine's byte order nor on p being aligned.
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
           uint32_t(p[4 * i + 3]) << 24;
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // The odd multiplier makes each round visit all sixteen words once, in a new order: here i =
      // 16, 17, 18 pick words 1, 6, 11.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // Must run before a is overwritten below; the sums wrap modulo 2^32, as the algorithm
    // requires.
    f += a + kSine[i] + m[g];
    a = d;
    d = c;
    c = b;
    b += Rotl(f, kShift[i]);
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes) {
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  size_t at = 0;
  for (; at + 64 <= bytes.size(); at += 64) Block(h, bytes.data() + at);
  uint8_t tail[128] = {};
  const size_t rest = bytes.size() - at;
  // An empty span may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (rest) std::memcpy(tail, bytes.data() + at, rest);
  tail[rest] = 0x80;
  // The 0x80 marker and the 8-byte length must fit after the remainder: 55 bytes fill one block
  // exactly (55 + 1 + 8 = 64), while 56 need a second.
  const size_t tailLength = rest < 56 ? 64 : 128;
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  // The message length in bits goes into the last eight bytes, low byte first.
  for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  for (size_t i = 0; i < tailLength; i += 64) Block(h, tail + i);
  std::array<uint8_t, 16> out{};
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(h[i / 4] >> (8 * (i % 4)));
  return out;
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Missing bytes count as zero and their characters become '='. The single byte 0x41 gives n =
    // 0x410000, sextets 16 and 16, hence "QQ==".
    const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Skips blanks, tabs and line ends; any other character outside the alphabet, a length that is not
// a multiple of four or a misplaced '=' yields nullopt. Empty text decodes to an empty vector.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  auto value = [](char c) -> int {
    const char* p = std::strchr(kAlphabet, c);
    // strchr also finds the terminating zero, so a zero character has to be ruled out separately.
    return c && p ? static_cast<int>(p - kAlphabet) : -1;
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
  // Rejects '=' anywhere but in the final one or two places; "====" fails because only two count
  // as padding. With no '=' at all, find returns npos, which is never smaller.
  if (clean.find('=') < clean.size() - padding) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    uint32_t n = 0;
    for (size_t j = 0; j < 4; ++j) n = n << 6 | (clean[i + j] == '=' ? 0 : static_cast<uint32_t>(value(clean[i + j])));
    out.push_back(static_cast<uint8_t>(n >> 16));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n));
  }
  // Each group wrote three bytes, so those that came from padding are dropped: "QQ==" leaves 0x41
  // alone.
  out.resize(out.size() - padding);
  return out;
}

std::string Md5Base64(std::span<const uint8_t> bytes) { return Base64Encode(Md5(bytes)); }

}  // namespace bg
