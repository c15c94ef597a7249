// A backend that answers wrongly, or not at all: whatever comes back, the device's data stays as
// it was, the game goes on running frames, and nothing is asked of the player.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/common/game_session.h"
#include "engine/log.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "progress/init_script.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/game_data_manager.h"
#include "services/backend/network_manager.h"
#include "support/fake_http_server.h"
#include "support/online_fixture.h"
#include "support/temp_dir.h"
#include "ui/animation_manager.h"

namespace bg::testing {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::FakeRequest;

// Every preference but those the login itself writes (who logged in, and the session).
std::map<std::string, std::string> DeviceData() {
  // Values of all three types are kept as text, so one map holds the whole snapshot and two of
  // them compare with a single equality check.
  std::map<std::string, std::string> out;
  const PreferencesStore& store = *PlayerPrefs::Store();
  for (const std::string& k : store.Keys()) {
    // UserProgressHash.1001 is not among the skipped keys, so the old hash planted for the
    // same-account case is compared too and has to survive.
    if (k == "FacebookId" || k == "UserID" || k == "Facebook_Logged" || k == "SocialLogin.Session") continue;
    switch (store.TypeOf(k)) {
      case PreferencesStore::ValueType::Int: out[k] = std::to_string(store.GetInt(k)); break;
      case PreferencesStore::ValueType::Float: out[k] = std::to_string(store.GetFloat(k)); break;
      case PreferencesStore::ValueType::String: out[k] = store.GetString(k); break;
      case PreferencesStore::ValueType::None: break;
    }
  }
  return out;
}

// Each broken reply is met twice, once as a first login and once as a login of the account the
// device already knows. The preferences are read before and after, and the game is then run on to
// show that it has not stalled.
TEST(OnlineFailures, NoAnswerOfABrokenBackendChangesTheDevice) {
  struct Case {
    const char* what;
    FakeReply reply;
    // A 200 is a friends document, however broken: the player stands among the friends.
    bool friendsAnswered = false;
  };
  // The garbage reply is built with an explicit length because it holds zero bytes, at which a
  // string made from a plain literal would end.
  const Case cases[] = {
      {"404", FakeReply::Status(404, "<html>not here</html>", "text/html")},
      {"302", FakeReply::Raw("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n")},
      {"500", FakeReply::Status(500, "oops")},
      {"200 with what is not a hash", FakeReply::Status(200, "OK"), true},
      {"garbage", FakeReply::Raw(std::string("\x89PNG\r\n\x1a\n\x00\x00 not http", 20))},
      {"truncated body", FakeReply::Truncated("AAAAAAAAAAAA", 5000)},
      {"reset connection", FakeReply::ResetConnection()},
      {"no answer", FakeReply::Nothing()},
  };
  TempDir dir("bg-online-failures");
  const std::string identity = dir.File("identity.xml",
                                        "<Identities><Account id=\"1001\" name=\"Ann\" token=\"s3cr3t-t0ken\">"
                                        "<Friend id=\"2002\" name=\"Ben\"/></Account></Identities>");
  for (const Case& c : cases) {
    for (const bool sameAccount : {false, true}) {
      const std::string what = std::string(c.what) + (sameAccount ? ", same account" : ", first login");
      // Every request of a pass gets the same reply, whichever call made it. The lambda holds c by
      // reference, which is sound because the server ends with the pass.
      FakeHttpServer server([&](const FakeRequest&) { return c.reply; });
      BackendInPlace settings(server.url(), 0.4, identity);
      {
        // The inner block lets go of this store before the game opens the same file through
        // prefsPath.
        auto store = PreferencesStore::OpenFile(dir.Path("device.db"));
        // All passes share one device.db, so whatever the pass before left in it has to go first.
        store->DeleteAll();
        store->SetInt("Lauched", 1);
        store->SetInt("Gems", 11);
        store->SetInt("Score1", 700);
        store->SetInt("Level.001.StarsCount", 2);
        store->SetInt("Bomb", 2);
        // A stored FacebookId equal to the id that logs in below is what makes this a same-account
        // login. Without it the same call is a first login.
        if (sameAccount) {
          store->SetString("FacebookId", "1001");
          store->SetString("UserProgressHash.1001", "old progress hash");
        }
        ASSERT_TRUE(store->Save());
      }
      GameSetup setup;
      setup.prefsPath = dir.Path("device.db");
      HeadlessGame game(setup);
      std::string error;
      ASSERT_TRUE(game.OpenMap(error)) << error;
      // The snapshot is taken once the map is open, so preferences written while the game starts
      // are in both snapshots and do not count as a change.
      const auto before = DeviceData();

      LogCapture log;
      // Logging in succeeds even with a broken backend, since the account comes from the identity
      // file. That is also why IsLoggedIn still holds at the end.
      ASSERT_TRUE(FacebookManager::THIS->LogInAs("1001")) << what;
      // The uploads a won level and a boost bought would make, and the friends for the map.
      GameDataManager::SaveUserProgress();
      GameDataManager::GetFriends({"2002"});
      GameDataManager::GetLeadboardOnLevel();
      // The requests have to be over before anything is compared. Otherwise a late answer could
      // change the device after the check had passed.
      ASSERT_TRUE(game.SettleNetwork(10)) << what;
      const double clock = game.world().time.time;
      game.RunFrames(60);

      EXPECT_GT(game.world().time.time, clock) << what;
      EXPECT_EQ(game.level()->gameStatus(), GameState::Map) << what;
      EXPECT_EQ(DeviceData(), before) << what;
      EXPECT_EQ(InitScript::Gems, 11) << what;
      EXPECT_FALSE(PopupOpen("ConflictDataMessage")) << what;
      EXPECT_TRUE(NetworkManager::THIS->IsLoggedIn()) << what;
      // Only the case of a 200 fills the list: friendsAnswered is true there, so empty() has to be
      // false. In the other cases the list stays empty.
      EXPECT_EQ(FacebookManager::Friends.empty(), !c.friendsAnswered) << what;
      EXPECT_FALSE(log.Contains("s3cr3t")) << what << ": the token never reaches the log";
      // This shows that the requests really went out. If nothing had been sent, the checks above
      // would hold without a single broken answer having been met.
      EXPECT_GE(server.requestCount(), 4u) << what;
    }
  }
}

}  // namespace
}  // namespace bg::testing
