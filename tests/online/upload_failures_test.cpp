// Uploads that do not go through, and logging out: a player in a level is never thrown out of it by
// the online save, the device keeps its copy and sends it once the backend takes it again, a
// refused login is ended on the map with a word to the player, and after a logout nothing more
// reaches the account.
#include <sqlite3.h>

#include "game/level/level_manager.h"
#include "online/backend_world.h"
#include "progress/init_script.h"
#include "services/backend/data.h"
#include "services/backend/network_manager.h"
#include "support/fake_http_server.h"
#include "support/hud_helpers.h"

namespace bg::testing {
namespace {

bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

size_t Count(const LogCapture& log, std::string_view fragment) {
  size_t n = 0;
  for (const std::string& t : log.texts()) n += t.find(fragment) != std::string::npos;
  return n;
}

// Taps a button of a window once the window has finished opening.
void Press(HeadlessGame& game, GameObject* window, const std::string& button) {
  ASSERT_TRUE(Shown(window));
  game.RunSeconds(0.5);
  ASSERT_TRUE(game.TapElement(FindDescendant(window, button))) << button;
}

class UploadFailures : public BackendWorld {
 protected:
  // Runs SQL on the server's database file behind its back, as an operator or a failing disk would.
  void OnServerDatabase(const std::string& sql) {
    sqlite3* db = nullptr;
    const std::string path = database_.settings().dataDir + "/backend.db";
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }
  // Every request that touches the records fails with 500 until the table is back.
  void BreakRecords() { OnServerDatabase("ALTER TABLE records RENAME TO records_away"); }
  void RepairRecords() { OnServerDatabase("ALTER TABLE records_away RENAME TO records"); }
  // The account's token no longer matches: every request of the login is answered 401.
  void RevokeToken(const std::string& id) {
    OnServerDatabase("UPDATE accounts SET token_digest = zeroblob(32) WHERE id = '" + id + "'");
  }

  // Frames of game time, with the network's answers taken as they come.
  static void Play(HeadlessGame& game, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      game.RunFrame();
      ::bg::HttpClient::Instance().WaitForActivity(0);
    }
    ASSERT_TRUE(game.SettleNetwork(20));
  }

  // A level lost down to its failure offer, and the offer's continue bought for gems.
  void PayToContinue(HeadlessGame& game) {
    ASSERT_TRUE(game.session().OpenLevelDirect(1));
    game.RunSeconds(1);
    game.level()->gameStatus(GameState::PreFailed);
    GameObject* offer = FindPopup("CanvasGlobal", "PreFailed");
    ASSERT_TRUE(Shown(offer));
    Press(game, offer, "Buy");
  }
};

TEST_F(UploadFailures, AFailedUploadKeepsThePlayerInTheLevelTheyPaidFor) {
  struct Case {
    const char* what;
    bool refused;
  };
  for (const Case c : {Case{"the backend fails (500)", false}, Case{"the token is refused (401)", true}}) {
    SCOPED_TRACE(c.what);
    const std::string id = c.refused ? "2002" : "1001";
    Accounts({{id, "Ann"}});
    Prepare(c.what, {{"Gems", 40}, {"Score1", 100}, {"Level.001.StarsCount", 1}});
    auto game = Start(c.what);
    LogIn(*game, id);
    ASSERT_EQ(StoredSave(id)->gemsCount, 40);
    const int lives = InitScript::Instance->GetLife();

    if (c.refused)
      RevokeToken(id);
    else
      BreakRecords();
    log_.Clear();
    LevelManager* level = game->level();
    PayToContinue(*game);
    ASSERT_TRUE(game->SettleNetwork(20));
    Play(*game, 2);

    const int gems = InitScript::Gems;
    EXPECT_LT(gems, 40) << "the continue was paid";
    EXPECT_EQ(game->level(), level) << "the scene was not loaded again";
    EXPECT_EQ(game->level()->gameStatus(), GameState::Playing);
    EXPECT_EQ(InitScript::Instance->GetLife(), lives);
    EXPECT_TRUE(NetworkManager::THIS->IsLoggedIn()) << "no logout in the middle of a level";
    EXPECT_TRUE(GameDataManager::OnlineSaveBehind());
    EXPECT_FALSE(PopupOpen("LoginRefused"));
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), gems);

    if (!c.refused) {
      // Said once, quietly, and tried again after a wait that grows.
      EXPECT_TRUE(Shown(FindUI(game->world(), "CanvasGlobal", "OnlineSaveBehind")));
      EXPECT_TRUE(log_.Contains(" SaveUserSave error: serverError"));
      Play(*game, GameDataManager::kFirstRetrySeconds + 1);
      EXPECT_TRUE(log_.Contains("online save: trying the save upload again"));
      EXPECT_FALSE(Shown(FindUI(game->world(), "CanvasGlobal", "OnlineSaveBehind")));
      EXPECT_EQ(Count(log_, "online save: an upload did not go through"), 1u);
      RepairRecords();
      Play(*game, 2 * GameDataManager::kFirstRetrySeconds + 1);
      EXPECT_FALSE(GameDataManager::OnlineSaveBehind());
      EXPECT_EQ(StoredSave(id)->gemsCount, gems) << "the copy kept on the device went through";
      EXPECT_EQ(GameDataManager::GetUserSaveHash(id), Stored(id, server::RecordKind::Save)->hash);
      EXPECT_EQ(game->level()->gameStatus(), GameState::Playing);
      continue;
    }
    // Back on the map, the refused login ends, and the player is told why.
    EXPECT_TRUE(log_.Contains(" SaveUserSave error: unauthorized"));
    game->level()->gameStatus(GameState::Map);
    Play(*game, 1);
    EXPECT_FALSE(NetworkManager::THIS->IsLoggedIn());
    EXPECT_TRUE(PopupOpen("LoginRefused"));
    EXPECT_FALSE(GameDataManager::key);
    EXPECT_TRUE(Shown(FindUI(game->world(), "MapCanvas", "FaceBook")));
    EXPECT_EQ(InitScript::Gems, gems);
    EXPECT_EQ(StoredSave(id)->gemsCount, 40);
  }
}

TEST_F(UploadFailures, AfterALogoutNothingReachesTheAccount) {
  Accounts({{"1001", "Ann"}});
  Push("1001", ProgressOf({{1, 900, 3}, {2, 800, 2}}), SaveOf(44));
  // With the login given up in the conflict question, and with the Log out button.
  for (const char* way : {"closing the conflict question", "the Log out button"}) {
    SCOPED_TRACE(way);
    const bool question = std::string(way) == "closing the conflict question";
    // A device with a level played is asked; one without takes the backend's copies.
    if (question)
      Prepare(way, {{"Gems", 12}, {"Score1", 120}, {"Level.001.StarsCount", 1}});
    else
      Prepare(way, {{"Gems", 3}});
    auto game = Start(way);
    LogIn(*game, "1001");
    ASSERT_EQ(PopupOpen("ConflictDataMessage"), question);
    if (question) {
      Press(*game, FindPopup("CanvasGlobal", "ConflictDataMessage"), "Close");
    } else {
      EXPECT_EQ(InitScript::Gems, 44);
      ASSERT_TRUE(game->TapElement(FindUI(game->world(), "MapCanvas", "FaceBookLogout")));
    }
    ASSERT_TRUE(game->SettleNetwork(20));
    game->RunFrames(3);
    EXPECT_FALSE(NetworkManager::THIS->IsLoggedIn());
    const auto online = Stored("1001", server::RecordKind::Progress)->hash;
    const auto onlineSave = Stored("1001", server::RecordKind::Save)->hash;

    // A level won and gems spent after the logout stay on the device.
    PlayerPrefs::SetInt("Score3", 300);
    PlayerPrefs::Save();
    GameDataManager::SaveUserProgress();
    InitScript::Instance->SpendGems(2);
    Play(*game, 2 * GameDataManager::kLastRetrySeconds);
    EXPECT_EQ(Stored("1001", server::RecordKind::Progress)->hash, online);
    EXPECT_EQ(Stored("1001", server::RecordKind::Save)->hash, onlineSave);
    EXPECT_EQ(StoredProgress("1001"), ProgressOf({{1, 900, 3}, {2, 800, 2}}));
  }
}

TEST_F(UploadFailures, AnUploadThatTimedOutButLandedAsksNothingAtTheNextStart) {
  Accounts({{"1001", "Ann"}, {"2002", "Ben"}});
  for (const bool landed : {true, false}) {
    SCOPED_TRACE(landed ? "the backend stored it late" : "the backend never stored it");
    const std::string device = landed ? "late" : "never";
    const std::string id = landed ? "1001" : "2002";
    Prepare(device, {{"Gems", 30}, {"Score1", 100}, {"Level.001.StarsCount", 1}});
    {
      auto game = Start(device);
      LogIn(*game, id);
      ASSERT_FALSE(PopupOpen("ConflictDataMessage"));
      // The backend stalls: the device gives up on its uploads after its time-out.
      test::FakeHttpServer stalled([](const test::FakeRequest&) { return test::FakeReply::Nothing(); });
      GameBackend::Data::Instance()->url = stalled.url();
      GameBackend::Data::Instance()->timeoutSeconds = 0.3;
      PlayerPrefs::SetInt("Score2", 250);
      PlayerPrefs::SetInt("Level.002.StarsCount", 2);
      PlayerPrefs::Save();
      GameDataManager::SaveUserProgress();
      InitScript::Instance->SpendGems(4);
      ASSERT_TRUE(game->SettleNetwork(20));
      EXPECT_GE(stalled.requestCount(), 2u);
      EXPECT_TRUE(GameDataManager::OnlineSaveBehind());
      // Then, woken up, it stores what it was sent.
      if (landed) Push(id, GameDataManager::CreatUserProgressObject(), GameDataManager::CreateUserSaveObject());
    }
    log_.Clear();
    auto again = Start(device);
    EXPECT_FALSE(PopupOpen("ConflictDataMessage"));
    EXPECT_FALSE(log_.Contains("Raise data conflict"));
    EXPECT_TRUE(log_.Contains("Another login with same account. Save progress to server"));
    EXPECT_EQ(StoredProgress(id), ProgressOf({{1, 100, 1}, {2, 250, 2}}));
    EXPECT_EQ(StoredSave(id)->gemsCount, 26);
    EXPECT_EQ(GameDataManager::GetUserProgressHash(id), Stored(id, server::RecordKind::Progress)->hash);
    EXPECT_EQ(GameDataManager::GetUserSaveHash(id), Stored(id, server::RecordKind::Save)->hash);
    // Another device's copy is still told apart from this device's own.
    Push(id, ProgressOf({{1, 100, 1}, {2, 250, 2}, {3, 90, 1}}), SaveOf(26));
    again.reset();
    auto third = Start(device);
    EXPECT_TRUE(PopupOpen("ConflictDataMessage"));
  }
}

}  // namespace
}  // namespace bg::testing
