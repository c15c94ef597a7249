/*
 * Pins the exact spelling of the preference keys, because a value stored under one spelling is not
 * found under another, and checks that level keys parse back to their number, with 0 meaning no
 * level.
 */
#include "platform/pref_keys.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

// The keys a player's file already holds: built as before, and read back to their level.
TEST(PrefKeys, LevelKeysAreBuiltAndReadBackAsStored) {
  struct Case {
    int level;
    const char* stars;
    const char* score;
  };
  // The stars key pads the level to at least three digits, so 7 gives 007 while 1234 stays whole;
  // the score key never pads.
  for (const Case& c : {Case{1, "Level.001.StarsCount", "Score1"}, Case{7, "Level.007.StarsCount", "Score7"},
                        Case{40, "Level.040.StarsCount", "Score40"}, Case{120, "Level.120.StarsCount", "Score120"},
                        Case{1234, "Level.1234.StarsCount", "Score1234"}}) {
    EXPECT_EQ(PrefKeys::LevelStars(c.level), c.stars);
    EXPECT_EQ(PrefKeys::BestScore(c.level), c.score);
    EXPECT_EQ(PrefKeys::LevelOfStars(c.stars), c.level) << c.stars;
    EXPECT_EQ(PrefKeys::LevelOfBestScore(c.score), c.level) << c.score;
    EXPECT_EQ(PrefKeys::LevelOfStars(c.score), 0) << c.score;
    EXPECT_EQ(PrefKeys::LevelOfBestScore(c.stars), 0) << c.stars;
  }
}

TEST(PrefKeys, KeysOfNoLevelReadAsNone) {
  // "Level.StarsCount" has 16 characters, but "Level." and ".StarsCount" need 17: its single dot
  // cannot serve both. The eleven-digit number exceeds a 32-bit int and must not wrap into a
  // level.
  for (const char* key : {"Level..StarsCount", "Level.0.StarsCount", "Level.-3.StarsCount", "Level.7x.StarsCount",
                          "Level.7.Stars", "Level.StarsCount", "Level.99999999999.StarsCount", ""})
    EXPECT_EQ(PrefKeys::LevelOfStars(key), 0) << key;
  for (const char* key : {"Score", "Score0", "Score-1", "Score+2", "Score7x", "ScoreCaption", "score7", "Scores7"})
    EXPECT_EQ(PrefKeys::LevelOfBestScore(key), 0) << key;
}

TEST(PrefKeys, AccountAndCampaignKeysFollowTheirId) {
  EXPECT_EQ(PrefKeys::UserSaveHash("u42"), "UserSaveHash.u42");
  EXPECT_EQ(PrefKeys::UserProgressHash("u42"), "UserProgressHash.u42");
  // Unlike the account keys, these join the id without a dot.
  EXPECT_EQ(PrefKeys::CampaignShowCount("spring"), "Countspring");
  EXPECT_EQ(PrefKeys::CampaignShowTime("spring"), "ShowTimespring");
}

}  // namespace
}  // namespace bg
