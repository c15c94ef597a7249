// Two devices of one account against the real backend: a device left open while another won
// levels never takes them away with its next push, and it is brought up to date instead.
#include "online/backend_world.h"
#include "progress/init_script.h"
#include "server/http_client.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

using GameBackend::LevelData;

class SafePushes : public BackendWorld {};

TEST_F(SafePushes, ADeviceLeftOpenKeepsTheLevelsAnotherDeviceWon) {
  Accounts({{"1001", "Ann"}});
  Push("1001", ProgressOf({{1, 500, 1}}), SaveOf(3));
  Prepare("left open", {{"Gems", 3}});
  auto b = Start("left open");
  LogIn(*b, "1001");
  ASSERT_EQ(GameDataManager::CreatUserProgressObject(), ProgressOf({{1, 500, 1}}));

  // Meanwhile the other device wins level 2, through the backend as a game does.
  HttpClient other;
  ASSERT_EQ(other
                .Post(server_.url(),
                      PushFields("PushProgress", "1001", tokens_["1001"], ProgressBytes({{1, 500, 1}, {2, 700, 2}})))
                .status,
            200);

  // The device left open wins level 1 again, better.
  log_.Clear();
  PlayerPrefs::SetInt("Score1", 900);
  PlayerPrefs::SetInt("Level.001.StarsCount", 3);
  PlayerPrefs::Save();
  GameDataManager::SaveUserProgress();
  ASSERT_TRUE(b->SettleNetwork(20));

  const auto both = ProgressOf({{1, 900, 3}, {2, 700, 2}});
  EXPECT_EQ(StoredProgress("1001"), both) << "level 2 stays online";
  EXPECT_EQ(GameDataManager::CreatUserProgressObject(), both) << "and comes to this device";
  EXPECT_TRUE(log_.Contains("Online progress brought in. Levels count: 2"));
  EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), Stored("1001", server::RecordKind::Progress)->hash);
  EXPECT_FALSE(PopupOpen("ConflictDataMessage"));

  // In step: the next start asks nothing.
  b.reset();
  log_.Clear();
  auto again = Start("left open");
  EXPECT_TRUE(log_.Contains("Another login with same account. Save progress to server"));
  EXPECT_FALSE(PopupOpen("ConflictDataMessage"));
  EXPECT_EQ(StoredProgress("1001"), both);
}

}  // namespace
}  // namespace bg::testing
