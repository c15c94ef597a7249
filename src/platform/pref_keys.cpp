/*
 * Builds preference keys by joining fixed text to a level number or an id, and parses level keys
 * back into numbers. LevelStars spells its head and tail in its own format string, which must
 * match the constants LevelOfStars tests.
 */
#include "platform/pref_keys.h"

#include <charconv>
#include <cstdio>

namespace bg::PrefKeys {

namespace {

constexpr std::string_view kStarsHead = "Level.";
constexpr std::string_view kStarsTail = ".StarsCount";
constexpr std::string_view kScoreHead = "Score";

// A level number written out in full: digits only, above 0.
int LevelNumber(std::string_view digits) {
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // A minus sign parses, hence the test on n; trailing text or overflow also gives 0, while "007"
  // gives 7.
  return ec == std::errc() && end == digits.data() + digits.size() && n > 0 ? n : 0;
}

std::string Joined(std::string_view head, std::string_view tail) {
  std::string key(head);
  key += tail;
  return key;
}

}  // namespace

std::string LevelStars(int level) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", level);
  return buf;
}

std::string BestScore(int level) { return Joined(kScoreHead, std::to_string(level)); }

int LevelOfStars(std::string_view key) {
  // The length test stops head and tail sharing a dot: "Level.StarsCount" has 16 characters
  // against 6 + 11, so the subtraction below would wrap.
  if (key.size() <= kStarsHead.size() + kStarsTail.size() || !key.starts_with(kStarsHead) || !key.ends_with(kStarsTail))
    return 0;
  return LevelNumber(key.substr(kStarsHead.size(), key.size() - kStarsHead.size() - kStarsTail.size()));
}

int LevelOfBestScore(std::string_view key) {
  // A bare "Score" has no digits and gives 0.
  if (key.size() <= kScoreHead.size() || !key.starts_with(kScoreHead)) return 0;
  return LevelNumber(key.substr(kScoreHead.size()));
}

std::string UserSaveHash(std::string_view accountId) { return Joined("UserSaveHash.", accountId); }
std::string UserProgressHash(std::string_view accountId) { return Joined("UserProgressHash.", accountId); }
std::string CampaignShowCount(std::string_view campaignId) { return Joined("Count", campaignId); }
std::string CampaignShowTime(std::string_view campaignId) { return Joined("ShowTime", campaignId); }

}  // namespace bg::PrefKeys
