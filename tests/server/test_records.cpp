/*
 * Builds small save and progress byte strings, a zero byte and a type name followed by integers
 * and a closing byte, and encodes or hashes them through server::GameRecords.
 */
#include "server/test_records.h"

#include "server/game_records.h"

namespace bg::testing {
namespace {

// Four bytes, lowest first: 300 becomes 2C 01 00 00. The cast to unsigned keeps the shift well
// defined for negative values.
std::string Int32(int v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

std::string SaveBytes(int gems, int firstBoostCount) {
  return std::string(1, '\0') + "GameBackend.UserSave" + Int32(firstBoostCount) + Int32(gems) + "\x0B";
}

std::string ProgressBytes(const std::vector<TestLevel>& levels) {
  std::string s = std::string(1, '\0') + "GameBackend.UserProgress";
  for (const TestLevel& l : levels) s += Int32(l.number) + Int32(l.score) + Int32(l.stars);
  return s + "\x0B";
}

std::string HashOf(const std::string& bytes) { return server::GameRecords().Md5Base64(bytes); }
std::string Base64Of(const std::string& bytes) { return server::GameRecords().Base64(bytes); }

}  // namespace bg::testing
