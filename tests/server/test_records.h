#pragma once
// Record bytes as the game writes them, for pushing in tests.
#include <string>
#include <vector>

#include "server/game_records.h"

namespace bg::testing {

struct TestLevel {
  int number, score, stars;
};

namespace detail {
inline std::string Int32(int v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
  return s;
}
}  // namespace detail

inline std::string SaveBytes(int gems, int firstBoostCount = 0) {
  return std::string(1, '\0') + "GameBackend.UserSave" + detail::Int32(firstBoostCount) + detail::Int32(gems) + "\x0B";
}

inline std::string ProgressBytes(const std::vector<TestLevel>& levels) {
  std::string s = std::string(1, '\0') + "GameBackend.UserProgress";
  for (const TestLevel& l : levels) s += detail::Int32(l.number) + detail::Int32(l.score) + detail::Int32(l.stars);
  return s + "\x0B";
}

inline std::string HashOf(const std::string& bytes) { return server::GameRecords().Md5Base64(bytes); }
inline std::string Base64Of(const std::string& bytes) { return server::GameRecords().Base64(bytes); }

}  // namespace bg::testing
