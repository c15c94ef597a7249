/*
 * Checks untrusted text byte by byte, without changing or copying it. User ids and bundle ids
 * share one ASCII check and differ in their length limit, while names are walked one UTF-8
 * sequence at a time. The limits count bytes, not characters.
 */
#include "server/ids.h"

#include <cstdint>

namespace bg::server {
namespace {

bool IsIdText(std::string_view text, size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Length of the UTF-8 sequence starting at `text[i]`, 0 when it is not a valid shortest-form
// encoding of a scalar value.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length;
  uint32_t value;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused here, before its continuation bytes are
  // read.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by length. The bytes C0 80 decode to 0, below the 0x80 a two-byte form must reach, so
  // they are refused.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool IsValidUserId(std::string_view id) { return IsIdText(id, kMaxUserIdBytes); }

bool IsValidBundleId(std::string_view id) { return IsIdText(id, kMaxBundleIdBytes); }

bool IsValidName(std::string_view name) {
  if (name.size() > kMaxNameBytes) return false;
  for (size_t i = 0; i < name.size();) {
    const size_t length = Utf8SequenceLength(name, i);
    // Zero has to end the loop, as adding it to i would never advance.
    if (length == 0) return false;
    if (length == 1 && (static_cast<uint8_t>(name[i]) < 0x20 || name[i] == 0x7F)) return false;
    i += length;
  }
  return true;
}

}  // namespace bg::server
