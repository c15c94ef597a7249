// Friends and the leaderboard against the real backend: the player always stands among them, also
// before any friend has progress online, and a won level brings the friends' progress again.
#include "game/level/level_manager.h"
#include "online/backend_world.h"
#include "services/backend/network_manager.h"

namespace bg::testing {
namespace {

class FriendsOnline : public BackendWorld {};

std::shared_ptr<LeadboardPlayerData> RowOf(const std::string& id) {
  for (const auto& r : NetworkManager::leadboardList)
    if (r->userID == id) return r;
  return nullptr;
}

size_t EntriesOf(const std::string& id) {
  size_t n = 0;
  for (const auto& f : FacebookManager::Friends) n += f->FacebookID == id;
  return n;
}

TEST_F(FriendsOnline, AWonLevelBringsTheFriendsAgainAndThePlayerIsAlwaysOnTheLeaderboard) {
  Accounts({{"1001", "Ann", {"1002"}}, {"1002", "Ben", {"1001"}}});
  Prepare("ann", {{"Gems", 3}});
  auto game = Start("ann");
  LogIn(*game, "1001");
  // Ben has nothing online yet: the backend answers 204, and Ann is there all the same.
  EXPECT_TRUE(log_.Contains("Get friends Error: noFriendsExist"));
  EXPECT_EQ(EntriesOf("1001"), 1u);
  PlayerPrefs::SetInt("OpenLevel", 1);
  GameDataManager::GetLeadboardOnLevel();
  ASSERT_TRUE(game->SettleNetwork(20));
  ASSERT_NE(RowOf("1001"), nullptr);
  EXPECT_EQ(RowOf("1001")->score, 0);

  // Ben wins three levels on his device; Ann wins level 1.
  Push("1002", ProgressOf({{1, 700, 3}, {2, 500, 2}, {3, 100, 1}}), SaveOf(5));
  ASSERT_TRUE(game->session().OpenLevelDirect(1));
  game->RunSeconds(1);
  PlayerPrefs::SetInt("OpenLevel", 1);
  PlayerPrefs::SetInt("Score1", 900);
  PlayerPrefs::SetInt("Level.001.StarsCount", 3);
  PlayerPrefs::Save();
  game->level()->gameStatus(GameState::Win);
  ASSERT_TRUE(game->SettleNetwork(20));
  game->RunSeconds(1);
  ASSERT_TRUE(game->SettleNetwork(20));

  ASSERT_EQ(EntriesOf("1002"), 1u) << "the friends came again after the win";
  for (const auto& f : FacebookManager::Friends) {
    if (f->FacebookID == "1002") {
      EXPECT_EQ(f->level, 3);
    }
  }
  EXPECT_EQ(EntriesOf("1001"), 1u) << "each download keeps one entry per player";
  ASSERT_NE(RowOf("1002"), nullptr);
  EXPECT_EQ(RowOf("1002")->score, 700);
  ASSERT_NE(RowOf("1001"), nullptr);
  EXPECT_EQ(RowOf("1001")->score, 900);

  // The completion window's strip stands over the map's Log out button, which waits behind it.
  ASSERT_TRUE(PopupOpen("MenuComplete"));
  GameObject* logout = FacebookManager::THIS->logoutButton.get();
  ASSERT_NE(logout, nullptr);
  EXPECT_FALSE(logout->activeSelf());
  FindPopup("CanvasGlobal", "MenuComplete")->SetActive(false);
  EXPECT_TRUE(logout->activeSelf());
}

}  // namespace
}  // namespace bg::testing
