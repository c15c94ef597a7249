/*
 * Fills the game's own record types, serialises them with nrbf::Write and returns the bytes as
 * std::string, with helpers for their MD5 and Base64 text.
 */
#pragma once
// Record bytes as the game writes them, for pushing in tests and the load check.
#include <string>
#include <vector>

#include "platform/hash.h"
#include "platform/nrbf/records.h"

namespace bg::testing {

inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A view, not a copy: the text must outlive the span and stay unchanged while it is used.
inline std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string SaveBytes(int gems, int firstBoostCount = 0) {
  GameBackend::UserSave save;
  save.bonus1Count = firstBoostCount;
  save.gemsCount = gems;
  return AsText(nrbf::Write(save));
}

inline std::string ProgressBytes(const std::vector<GameBackend::LevelData>& levels) {
  GameBackend::UserProgress progress;
  for (const auto& level : levels) progress.levels.Add(level);
  // The last level in the list counts as the last open one; without levels it is 1, and back() is
  // not called on an empty vector.
  progress.lastOpenLevel = levels.empty() ? 1 : levels.back().number;
  return AsText(nrbf::Write(progress));
}

inline std::string HashOf(const std::string& bytes) { return Md5Base64(AsBytes(bytes)); }
inline std::string Base64Of(const std::string& bytes) { return Base64Encode(AsBytes(bytes)); }

}  // namespace bg::testing
