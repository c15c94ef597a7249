#pragma once
// MD5 and Base64 for the backend's record hashes and the Base64 texts of its documents.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes);

// Standard alphabet with padding.
std::string Base64Encode(std::span<const uint8_t> bytes);
// The same text, appended to `out`.
void AppendBase64(std::string& out, std::span<const uint8_t> bytes);

// Standard alphabet with padding; spaces, tabs and line breaks anywhere are skipped, as the C# clients
// do. Nothing for any other character, a wrong length or misplaced padding.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// The hash text of a record: Base64 of the MD5 of its bytes, always 24 characters.
std::string Md5Base64(std::span<const uint8_t> bytes);

}  // namespace bg
