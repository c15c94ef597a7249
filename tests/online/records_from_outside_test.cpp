// Records from the backend with values the game never keeps (a negative balance, boosts below
// zero, stars out of 0 to 3, negative scores) are read as the nearest values it keeps, with a
// warning, as the game's own store is read: never applied as they stand.
#include <climits>

#include "online/backend_world.h"
#include "progress/init_script.h"
#include "services/backend/data.h"

namespace bg::testing {
namespace {

using GameBackend::LevelData;

class RecordsFromOutside : public BackendWorld {};

TEST_F(RecordsFromOutside, OutOfRangeValuesAreClampedWithAWarning) {
  Accounts({{"1001", "Ann", {"1002"}}, {"1002", "Ben"}});
  GameBackend::UserSave save = SaveOf(INT_MIN, -5);
  save.bonus5Count = 7;
  // Stored behind the server's back, as an older server or a broken database would hold them.
  Push("1001", ProgressOf({{1, -5, 99}, {2, 300, -3}, {3, 120, 2}}), save);
  Push("1002", ProgressOf({{1, 50, 7}}), SaveOf(1));
  Prepare("fresh", {{"Gems", 3}});
  auto game = Start("fresh");
  LogIn(*game, "1001");

  EXPECT_FALSE(PopupOpen("ConflictDataMessage"));
  EXPECT_EQ(InitScript::Gems, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("ExtraMoves"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Bomb"), 7) << "values in range are kept";
  EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Score1"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Level.002.StarsCount"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Score2"), 300);
  EXPECT_EQ(PlayerPrefs::GetInt("Level.003.StarsCount"), 2);
  for (const char* said : {"the online save gemsCount holds -2147483648", "the online save bonus1Count holds -5",
                           "the online progress level 1 stars holds 99", "the online progress level 1 score holds -5",
                           "the online progress level 2 stars holds -3"})
    EXPECT_TRUE(log_.Contains(said)) << said;
  // The device is in step with the copy the backend holds, as read.
  EXPECT_EQ(GameDataManager::GetUserSaveHash("1001"), Stored("1001", server::RecordKind::Save)->hash);
  EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), Stored("1001", server::RecordKind::Progress)->hash);

  // A friend's progress is read the same way.
  GameBackend::Data* backend = GameBackend::Data::Instance();
  ASSERT_EQ(backend->friendsProgress.count("1002"), 1u);
  EXPECT_EQ(backend->friendsProgress["1002"].levels[0].stars, 3);
  EXPECT_TRUE(log_.Contains("friend 1002's progress level 1 stars holds 7"));
}

TEST(RecordsFromOutsideClamp, ARecordInRangeKeepsItsBytes) {
  GameBackend::UserProgress p;
  p.levels.Add(LevelData{1, 10, 3});
  p.levels.Add(LevelData{2, 0, 0});
  p.lastOpenLevel = 2;
  LogCapture log;
  EXPECT_EQ(nrbf::Write(GameBackend::Clamped(p, "a copy")), nrbf::Write(p));
  const GameBackend::UserSave save{0, 1, 2, 3, 4, 5, 6, 7, INT_MAX};
  EXPECT_EQ(GameBackend::Clamped(save, "a save"), save);
  EXPECT_TRUE(log.texts().empty());
}

}  // namespace
}  // namespace bg::testing
