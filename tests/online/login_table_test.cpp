// Logging in against the real backend server: every case of the login decision (the first login
// on a device, the same account again, another account), two devices of one account taking turns,
// refused tokens, the conflict question's choices, and the hash kept after an upload.
#include "online/backend_world.h"

#include "engine/text.h"
#include "platform/hash.h"
#include "progress/init_script.h"
#include "services/backend/data.h"
#include "services/backend/network_manager.h"
#include "support/fake_http_server.h"

namespace bg::testing {
namespace {

using GameBackend::Data;
using GameBackend::LevelData;

bool Shown(const char* window) { return PopupOpen(window); }

// Presses one of a window's buttons (by default the conflict question's) once it has popped in.
bool Choose(HeadlessGame& game, const char* windowName, const char* button) {
  game.RunFrames(40);
  GameObject* window = FindPopup("CanvasGlobal", windowName);
  GameObject* b = window ? window->Find(button) : nullptr;
  return b && game.Click(*b);
}
bool Choose(HeadlessGame& game, const char* button) { return Choose(game, "ConflictDataMessage", button); }

// The device's progress as the record it would push.
GameBackend::UserProgress DeviceProgress() { return GameDataManager::CreatUserProgressObject(); }

class LoginTable : public BackendWorld {};

TEST_F(LoginTable, AFirstLoginTheBackendDoesNotKnowUploadsTheDevice) {
  Accounts({{"1001", "Ann"}});
  Prepare("phone", {{"Score1", 1200}, {"Level.001.StarsCount", 2}, {"Score2", 300}, {"Gems", 14}, {"Bomb", 3}});
  auto game = Start("phone");
  LogIn(*game, "1001");

  EXPECT_TRUE(log_.Contains("First login with FB"));
  EXPECT_TRUE(log_.Contains("User not exist. Save current progress to server"));
  EXPECT_EQ(StoredProgress("1001"), ProgressOf({{1, 1200, 2}, {2, 300, 0}}));
  EXPECT_EQ(StoredSave("1001")->gemsCount, 14);
  EXPECT_EQ(StoredSave("1001")->bonus5Count, 3) << "Bomb is BoostType 4";
  // The device keeps the hashes of what it sent, which are the server's now.
  EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), Stored("1001", server::RecordKind::Progress)->hash);
  EXPECT_EQ(GameDataManager::GetUserSaveHash("1001"), Stored("1001", server::RecordKind::Save)->hash);
  EXPECT_TRUE(log_.Contains("Save user progress hash: " + GameDataManager::GetUserProgressHash("1001")));
  EXPECT_EQ(PlayerPrefs::GetString("FacebookId"), "1001");
  EXPECT_EQ(PlayerPrefs::GetString("UserID"), "1001");
  EXPECT_EQ(PlayerPrefs::GetInt("Facebook_Logged"), 1);
  EXPECT_TRUE(NetworkManager::THIS->IsLoggedIn());
  EXPECT_FALSE(Shown("ConflictDataMessage"));
}

TEST_F(LoginTable, AFirstLoginTheBackendKnowsLoadsItsDataOnlyIntoAnUnplayedDevice) {
  struct Case {
    const char* what;
    std::map<std::string, int> device;
    bool conflict;
  };
  const Case cases[] = {
      {"no level played, 5 gems", {{"Gems", 5}}, false},
      {"no level played, 0 gems", {{"Gems", 0}, {"Level.001.StarsCount", 1}}, false},
      {"a fresh install: the welcome gift of 20 gems", {{"Gems", 20}}, false},
      {"level 1 scored", {{"Gems", 5}, {"Score1", 10}}, true},
      {"6 gems", {{"Gems", 6}}, true},
      {"21 gems", {{"Gems", 21}}, true},
      {"the welcome gems and a boost bought", {{"Gems", 20}, {"Bomb", 1}}, true},
  };
  Accounts({{"1001", "Ann"}});
  Push("1001", ProgressOf({{1, 900, 3}, {2, 800, 2}, {3, 700, 1}}), SaveOf(44, 2));
  for (const Case& c : cases) {
    const std::string device = std::string("device ") + c.what;
    Prepare(device, c.device);
    auto game = Start(device);
    log_.Clear();
    LogIn(*game, "1001");
    EXPECT_EQ(Shown("ConflictDataMessage"), c.conflict) << c.what;
    if (c.conflict) {
      EXPECT_TRUE(log_.Contains("User exist. Raise data conflict")) << c.what;
      EXPECT_EQ(PlayerPrefs::GetInt("Score3", -1), -1) << c.what << ": nothing is loaded before the player chooses";
      continue;
    }
    EXPECT_TRUE(log_.Contains("User save exist on server and have no progress in current game. Load data from server"));
    EXPECT_TRUE(log_.Contains("Get progress success. Levels count: 3")) << c.what;
    EXPECT_TRUE(log_.Contains("Get save success")) << c.what;
    EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 900, 3}, {2, 800, 2}, {3, 700, 1}})) << c.what;
    EXPECT_EQ(InitScript::Gems, 44);
    EXPECT_EQ(PlayerPrefs::GetInt("ExtraMoves"), 2);
    EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), Stored("1001", server::RecordKind::Progress)->hash);
    EXPECT_EQ(GameDataManager::GetUserSaveHash("1001"), Stored("1001", server::RecordKind::Save)->hash);
  }
}

TEST_F(LoginTable, TheSameAccountAgainUploadsWhileNoOtherDeviceChangedTheBackend) {
  Accounts({{"1001", "Ann"}});
  Prepare("phone", {{"Score1", 500}, {"Gems", 9}});
  {
    auto game = Start("phone");
    LogIn(*game, "1001");
    PlayerPrefs::SetInt("Score2", 650);  // played on without a level won
    PlayerPrefs::Save();
  }
  log_.Clear();
  // The social login's session logs in again by itself when the game starts.
  auto again = Start("phone");
  EXPECT_TRUE(log_.Contains("Another login with same account"));
  EXPECT_TRUE(log_.Contains("Another login with same account. Save progress to server"));
  EXPECT_FALSE(Shown("ConflictDataMessage"));
  EXPECT_EQ(StoredProgress("1001"), ProgressOf({{1, 500, 0}, {2, 650, 0}}));
  EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), Stored("1001", server::RecordKind::Progress)->hash);
}

TEST_F(LoginTable, TwoDevicesOfOneAccountShareProgressAndAskWhereTheyDisagree) {
  Accounts({{"1001", "Ann"}});
  // The phone logs in first and wins levels 1 and 2.
  Prepare("phone", {{"Gems", 3}});
  {
    auto phone = Start("phone");
    LogIn(*phone, "1001");
    PlayerPrefs::SetInt("Score1", 1000);
    PlayerPrefs::SetInt("Level.001.StarsCount", 3);
    PlayerPrefs::SetInt("Score2", 800);
    PlayerPrefs::SetInt("Level.002.StarsCount", 1);
    PlayerPrefs::Save();
    GameDataManager::SaveUserProgress();
    ASSERT_TRUE(phone->SettleNetwork(20));
  }
  EXPECT_EQ(StoredProgress("1001")->levels.size(), 2u);

  // A new tablet, with nothing but the welcome gems, takes the online copies without asking.
  {
    auto tablet = Start("tablet");
    EXPECT_EQ(InitScript::Gems, 20);
    LogIn(*tablet, "1001");
    EXPECT_FALSE(Shown("ConflictDataMessage"));
    EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 1000, 3}, {2, 800, 1}}));
    EXPECT_EQ(InitScript::Gems, 3);
    // The tablet goes on to win level 3.
    PlayerPrefs::SetInt("Score3", 450);
    PlayerPrefs::SetInt("Level.003.StarsCount", 2);
    PlayerPrefs::Save();
    GameDataManager::SaveUserProgress();
    ASSERT_TRUE(tablet->SettleNetwork(20));
  }
  EXPECT_EQ(StoredProgress("1001")->levels.size(), 3u);

  // The phone's stored hash no longer matches the backend's: asked again, it takes the backend's.
  log_.Clear();
  auto phone = Start("phone");
  EXPECT_TRUE(log_.Contains("Diferebt saves on the server and on the client. Raise data conflict"));
  ASSERT_TRUE(Shown("ConflictDataMessage"));
  EXPECT_EQ(PlayerPrefs::GetInt("Score3", -1), -1);
  ASSERT_TRUE(Choose(*phone, "Image/UseServerData"));
  ASSERT_TRUE(phone->SettleNetwork(20));
  EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 1000, 3}, {2, 800, 1}, {3, 450, 2}}));
}

TEST_F(LoginTable, TheConflictsOtherChoicesKeepTheDeviceStartOverOrGiveUpTheLogin) {
  Accounts({{"1001", "Ann"}});
  Push("1001", ProgressOf({{1, 900, 3}, {2, 800, 2}}), SaveOf(44));
  struct Case {
    const char* button;
    const char* what;
  };
  for (Case c : {Case{"Image/UseDeviceData", "keep the device"}, Case{"Image/StartOver", "start over"},
                 Case{"Image/Close", "no login"}}) {
    const std::string device = std::string("device ") + c.what;
    Prepare(device, {{"Score1", 120}, {"Level.001.StarsCount", 1}, {"Gems", 12}});
    auto game = Start(device);
    LogIn(*game, "1001");
    ASSERT_TRUE(Shown("ConflictDataMessage")) << c.what;
    // Before any choice, the question says in numbers what each copy holds and what each choice
    // leaves on both.
    GameObject* question = FindPopup("CanvasGlobal", "ConflictDataMessage");
    auto said = [question](const char* label) {
      return question->Find(std::string("Image/") + label)->GetComponent<Text>()->text;
    };
    EXPECT_EQ(said("OnlineCopy"), "Online: levels 2, stars 5, gems 44, boosts 0");
    EXPECT_EQ(said("DeviceCopy"), "This device: levels 1, stars 1, gems 12, boosts 0");
    EXPECT_EQ(said("AfterServerData"), "Then both hold: levels 2, stars 5, gems 44, boosts 0");
    EXPECT_EQ(said("AfterDeviceData"), "Then both hold: levels 2, stars 5, gems 12, boosts 0");
    EXPECT_EQ(said("AfterStartOver"), "Then both hold: levels 2, stars 5, gems 5, boosts 0");
    ASSERT_TRUE(Choose(*game, c.button)) << c.what;
    ASSERT_TRUE(game->SettleNetwork(20));
    game->RunFrames(30);
    EXPECT_FALSE(Shown("ConflictDataMessage")) << c.what;
    const std::string choice = c.what;
    if (choice == "keep the device") {
      // The device's gems go online; no online level is lost, and both hold the best of both.
      EXPECT_EQ(StoredProgress("1001"), ProgressOf({{1, 900, 3}, {2, 800, 2}}));
      EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 900, 3}, {2, 800, 2}}));
      EXPECT_EQ(StoredSave("1001")->gemsCount, 12);
      EXPECT_EQ(InitScript::Gems, 12);
      Push("1001", ProgressOf({{1, 900, 3}, {2, 800, 2}}), SaveOf(44));  // back for the next case
    } else if (choice == "start over") {
      // A fresh purse here and online; the levels won online stay won.
      EXPECT_EQ(InitScript::Gems, 5);
      EXPECT_EQ(StoredSave("1001")->gemsCount, 5);
      EXPECT_EQ(StoredProgress("1001"), ProgressOf({{1, 900, 3}, {2, 800, 2}}));
      EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 900, 3}, {2, 800, 2}}));
      Push("1001", ProgressOf({{1, 900, 3}, {2, 800, 2}}), SaveOf(44));
    } else {
      // Logged out, the scene loaded again, the device's data as it was.
      EXPECT_FALSE(NetworkManager::THIS && NetworkManager::THIS->IsLoggedIn());
      EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 120, 1}}));
      EXPECT_EQ(StoredProgress("1001"), ProgressOf({{1, 900, 3}, {2, 800, 2}}));
      EXPECT_TRUE(FindPopup("CanvasGlobal", "ConflictDataMessage") != nullptr);
    }
  }
}

TEST_F(LoginTable, AnotherAccountStartsFreshWhenNewAndTakesTheBackendsDataWhenKnown) {
  Accounts({{"1001", "Ann"}, {"2002", "Ben"}, {"3003", "Cleo"}});
  Push("3003", ProgressOf({{1, 50, 1}}), SaveOf(31, 4));
  Prepare("phone", {{"Score1", 500},
                    {"Level.001.StarsCount", 2},
                    {"Score2", 400},
                    {"Level.002.StarsCount", 1},
                    {"Score4", 90},
                    {"Gems", 17},
                    {"Stripes", 2},
                    {"None", 1}});
  auto game = Start("phone");
  LogIn(*game, "1001");
  ASSERT_EQ(StoredProgress("1001")->levels.size(), 2u);

  // Ben has nothing on the backend: the device starts over for him and tells the backend so.
  FacebookManager::THIS->CallFBLogout();
  game->RunFrames(2);
  log_.Clear();
  LogIn(*game, "2002");
  EXPECT_TRUE(log_.Contains("Change account login"));
  EXPECT_EQ(DeviceProgress(), ProgressOf({}));
  for (const char* key :
       {"Score1", "Score2", "Score4", "Level.001.StarsCount", "Level.002.StarsCount", "Stripes", "None"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  EXPECT_EQ(InitScript::Gems, 5);
  EXPECT_EQ(StoredProgress("2002"), ProgressOf({}));
  EXPECT_EQ(StoredSave("2002")->gemsCount, 5);
  EXPECT_EQ(StoredProgress("1001")->levels.size(), 2u) << "Ann's copy is untouched";

  // Cleo is known: her data replaces the device's.
  FacebookManager::THIS->CallFBLogout();
  game->RunFrames(2);
  log_.Clear();
  LogIn(*game, "3003");
  EXPECT_TRUE(log_.Contains("User exist. Get user data from srver"));
  EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 50, 1}}));
  EXPECT_EQ(InitScript::Gems, 31);
  EXPECT_EQ(PlayerPrefs::GetInt("ExtraMoves"), 4);
  EXPECT_EQ(PlayerPrefs::GetString("FacebookId"), "3003");
}

TEST_F(LoginTable, ARefusedTokenChangesNothingAndEndsTheLoginWithAWord) {
  Accounts({{"1001", "Ann", {}, "", true}});
  Prepare("phone", {{"Score1", 500}, {"Gems", 9}});
  auto game = Start("phone");
  LogIn(*game, "1001");
  EXPECT_TRUE(log_.Contains("First login with FB"));
  EXPECT_TRUE(log_.Contains("Error download save hashes"));
  EXPECT_FALSE(Stored("1001", server::RecordKind::Progress));
  EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), "");
  EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 500, 0}}));
  // On the map, the login ends at once, and the player reads why.
  game->RunFrames(3);
  EXPECT_FALSE(NetworkManager::THIS->IsLoggedIn());
  EXPECT_TRUE(Shown("LoginRefused"));
  EXPECT_EQ(PlayerPrefs::GetString("FacebookId", ""), "") << "a refused login keeps no id";

  ASSERT_TRUE(Choose(*game, "LoginRefused", "Image/Ok"));
  game->RunFrames(30);

  // The same account again: still a first login on this device, refused again, and that ends it again.
  log_.Clear();
  LogIn(*game, "1001");
  EXPECT_TRUE(log_.Contains("First login with FB"));
  EXPECT_TRUE(log_.Contains("Error download save hashes"));
  EXPECT_FALSE(log_.Contains("Raise data conflict"));
  EXPECT_FALSE(Stored("1001", server::RecordKind::Save));
  game->RunFrames(3);
  EXPECT_FALSE(NetworkManager::THIS->IsLoggedIn());
  EXPECT_EQ(DeviceProgress(), ProgressOf({{1, 500, 0}}));
  EXPECT_EQ(InitScript::Gems, 9);
}

// A login the backend refuses must leave no trace that the next login reads as an account of its
// own: that made the next good login "another account", which started the device over.
TEST_F(LoginTable, ARefusedLoginLeavesTheDeviceAsItWasForTheNextLogin) {
  Accounts({{"2001", "Ann"}, {"2999", "Mallory", {}, "", true}, {"3003", "Cleo"}});
  const std::map<std::string, int> played = {
      {"Score1", 500}, {"Level.001.StarsCount", 2}, {"Score2", 300}, {"Level.002.StarsCount", 1}, {"Gems", 3}};
  const auto progressPlayed = ProgressOf({{1, 500, 2}, {2, 300, 1}});
  auto refuse = [&](HeadlessGame& game, const std::string& before) {
    const auto progress = DeviceProgress();
    LogIn(game, "2999");
    game.RunFrames(3);
    ASSERT_FALSE(NetworkManager::THIS->IsLoggedIn());
    ASSERT_TRUE(Choose(game, "LoginRefused", "Image/Ok"));
    game.RunFrames(30);
    EXPECT_EQ(PlayerPrefs::GetString("FacebookId", ""), before);
    for (const std::string& k : PlayerPrefs::Store()->Keys()) EXPECT_EQ(k.find("2999"), std::string::npos) << k;
    EXPECT_NE(PlayerPrefs::GetString("UserID", ""), "2999");
    EXPECT_EQ(DeviceProgress(), progress);
    EXPECT_EQ(InitScript::Gems, 3);
  };

  // A device that never logged in: the good login after the refused one is its first.
  Prepare("phone", played);
  auto game = Start("phone");
  refuse(*game, "");
  log_.Clear();
  LogIn(*game, "2001");
  EXPECT_TRUE(log_.Contains("First login with FB"));
  EXPECT_FALSE(log_.Contains("Change account login"));
  EXPECT_EQ(DeviceProgress(), progressPlayed);
  EXPECT_EQ(InitScript::Gems, 3);
  EXPECT_EQ(StoredProgress("2001"), progressPlayed);
  EXPECT_EQ(StoredSave("2001")->gemsCount, 3);
  EXPECT_EQ(PlayerPrefs::GetString("FacebookId"), "2001");

  // A device in step with its account: the same account after a refused one is the same account,
  // and what was won meanwhile goes up without a question.
  FacebookManager::THIS->CallFBLogout();
  game->RunFrames(2);
  PlayerPrefs::SetInt("Score3", 90);
  PlayerPrefs::Save();
  refuse(*game, "2001");
  log_.Clear();
  LogIn(*game, "2001");
  EXPECT_TRUE(log_.Contains("Another login with same account. Save progress to server"));
  EXPECT_FALSE(Shown("ConflictDataMessage"));
  EXPECT_EQ(StoredProgress("2001"), ProgressOf({{1, 500, 2}, {2, 300, 1}, {3, 90, 0}}));

  // A login the backend fails keeps no id either: the login after it decides afresh.
  FacebookManager::THIS->CallFBLogout();
  game->RunFrames(2);
  test::FakeHttpServer failing([](const test::FakeRequest&) { return test::FakeReply::Status(500); });
  const std::string backendUrl = Data::Instance()->url;
  Data::Instance()->url = failing.url();
  log_.Clear();
  LogIn(*game, "3003");
  EXPECT_TRUE(log_.Contains("Error download save hashes"));
  EXPECT_EQ(PlayerPrefs::GetString("FacebookId"), "2001");
  EXPECT_EQ(InitScript::Gems, 3);
  FacebookManager::THIS->CallFBLogout();
  game->RunFrames(2);
  Data::Instance()->url = backendUrl;

  // Another account while the device holds a level its last account never got: the device keeps
  // it and the new account gets it, as on a first login.
  PlayerPrefs::SetInt("Score4", 40);
  PlayerPrefs::Save();
  log_.Clear();
  LogIn(*game, "3003");
  EXPECT_FALSE(log_.Contains("Change account login"));
  EXPECT_TRUE(log_.Contains("User not exist. Save current progress to server"));
  EXPECT_EQ(InitScript::Gems, 3);
  EXPECT_EQ(StoredProgress("3003"), ProgressOf({{1, 500, 2}, {2, 300, 1}, {3, 90, 0}, {4, 40, 0}}));
  EXPECT_EQ(PlayerPrefs::GetString("FacebookId"), "3003");
}

TEST_F(LoginTable, TheHashKeptAfterAnUploadIsThatOfTheBytesSent) {
  Accounts({{"1001", "Ann"}});
  Prepare("phone", {{"Score1", 500}, {"Gems", 9}});
  auto game = Start("phone");
  LogIn(*game, "1001");
  const auto sent = DeviceProgress();
  GameDataManager::SaveUserProgress();
  // The player wins another level before the answer comes.
  PlayerPrefs::SetInt("Score2", 70);
  PlayerPrefs::Save();
  ASSERT_TRUE(game->SettleNetwork(20));
  EXPECT_EQ(StoredProgress("1001"), sent);
  EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), Data::GetProgressHash(sent));
  EXPECT_EQ(GameDataManager::GetUserProgressHash("1001"), Stored("1001", server::RecordKind::Progress)->hash);
  // So the next login of this device sees no other device's change.
  game.reset();
  log_.Clear();
  auto again = Start("phone");
  EXPECT_TRUE(log_.Contains("Another login with same account. Save progress to server"));
  EXPECT_EQ(StoredProgress("1001"), ProgressOf({{1, 500, 0}, {2, 70, 0}}));
}

}  // namespace
}  // namespace bg::testing
