// The online save end to end, as separate programs: a berrygrove-server with two accounts, and
// game runs of the scenario tool on two devices (two preferences files) of one account and on a
// friend's device. A level won on the phone reaches the tablet through the conflict question,
// and the friend sees the phone's player on the map at the level reached.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/server_process.h"
#include "app/tool_run.h"
#include "platform/prefs_store.h"

namespace bg {
namespace {

using nlohmann::json;
using testing::Lines;
using testing::Output;
using testing::RunTool;
using testing::ServerProcess;
using testing::ShellQuote;
using testing::TempDir;

std::string AddUser(const std::string& dataDir, const std::string& id, const std::string& name,
                    const std::string& friendId) {
  std::string token = Output(ShellQuote(BG_SERVER_BIN) + " user add " + id + " --name " + name + " --friends " +
                             friendId + " --data " + ShellQuote(dataDir));
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  return token;
}

std::vector<json> Dumps(const std::string& out) {
  std::vector<json> dumps;
  for (const auto& l : Lines(out)) dumps.push_back(json::parse(l));
  return dumps;
}

bool Has(const json& list, const std::string& name) {
  for (const auto& v : list)
    if (v == name) return true;
  return false;
}

TEST(OnlineStory, TwoDevicesOfOneAccountShareALevelAndAFriendSeesIt) {
  TempDir dir("bg-online-story");
  const std::string data = dir.Path("server");
  const std::string ann = AddUser(data, "1001", "Ann", "1002");
  const std::string ben = AddUser(data, "1002", "Ben", "1001");
  ASSERT_FALSE(ann.empty());
  ASSERT_FALSE(ben.empty());
  ServerProcess server(data);
  ASSERT_FALSE(server.url().empty());
  const std::string identity = dir.File("identity.xml",
                                        "<Identities>\n"
                                        "  <Account id=\"1001\" name=\"Ann\" token=\"" +
                                            ann +
                                            "\"><Friend id=\"1002\" name=\"Ben\"/></Account>\n"
                                            "  <Account id=\"1002\" name=\"Ben\" token=\"" +
                                            ben +
                                            "\"><Friend id=\"1001\" name=\"Ann\"/></Account>\n"
                                            "</Identities>\n");
  auto play = [&](const std::string& device, const std::string& script) {
    const std::string file = dir.File(device + ".txt", script);
    return RunTool(
        {"scenario", file, "--prefs", dir.Path(device + ".db"), "--backend", server.url(), "--identity", identity});
  };

  // The phone: a first login the backend knows nothing of, then level 1 won on the map's buttons.
  const auto phone = play("phone",
                          "open map\nlogin 1001\nsettle\ndump\n"
                          "click LevelsMap/Groups/MapLevelButton0/Active\nwait 1\n"
                          "click CanvasGlobal/MiniMap/Image/Level1\nwait 1\n"
                          "click CanvasGlobal/MenuPlay/Image/Play\nwait 4\nkey w\nwait 60\nsettle\ndump\n");
  ASSERT_EQ(phone.status, 0) << phone.err;
  const auto p = Dumps(phone.out);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]["loggedIn"], true);
  EXPECT_EQ(p[0]["FacebookId"], "1001");
  EXPECT_EQ(p[0]["UserProgressHash"].get<std::string>().size(), 24u);
  EXPECT_EQ(p[1]["state"], "Win");
  const int won = p[1]["prefs"]["Score1"].get<int>();
  EXPECT_GT(won, 0);
  EXPECT_NE(p[1]["UserProgressHash"], p[0]["UserProgressHash"]) << "the won level went up";

  // The tablet, a fresh install with nothing but its welcome gems, takes the backend's progress
  // without asking.
  const auto tablet = play("tablet", "open map\nlogin 1001\nsettle\ndump\n");
  ASSERT_EQ(tablet.status, 0) << tablet.err;
  const auto t = Dumps(tablet.out);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_FALSE(Has(t[0]["popups"], "ConflictDataMessage")) << t[0]["popups"];
  EXPECT_EQ(t[0]["prefs"]["Score1"], won);
  EXPECT_EQ(t[0]["UserProgressHash"], p[1]["UserProgressHash"]);
  EXPECT_EQ(t[0]["friends"], json::array()) << "Ben has nothing on the backend yet";

  // Ben's device: Ann stands at the level she reached.
  const auto friendDevice = play("ben", "open map\nlogin 1002\nsettle\ndump\n");
  ASSERT_EQ(friendDevice.status, 0) << friendDevice.err;
  const auto b = Dumps(friendDevice.out);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]["FacebookId"], "1002");
  EXPECT_EQ(b[0]["friends"], json::array({{{"id", "1001"}, {"level", 1}}}));

  // Back on the phone, nothing else changed the backend: the same-account login just uploads.
  const auto again = play("phone", "open map\nsettle\ndump\n");
  ASSERT_EQ(again.status, 0) << again.err;
  const auto a = Dumps(again.out);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]["loggedIn"], true);
  EXPECT_FALSE(Has(a[0]["popups"], "ConflictDataMessage"));
  bool uploaded = false;
  for (const auto& line : a[0]["log"]) uploaded |= line == "Another login with same account. Save progress to server";
  EXPECT_TRUE(uploaded);
}

// Autoplay logged in: the level it wins reaches the backend, and a new device of the account (no
// level played, no gems) takes it from there.
TEST(OnlineStory, AnAutoplayedWinReachesTheBackend) {
  TempDir dir("bg-online-autoplay");
  const std::string data = dir.Path("server");
  const std::string ann = AddUser(data, "1001", "Ann", "1002");
  ServerProcess server(data);
  ASSERT_FALSE(server.url().empty());
  const std::string identity =
      dir.File("identity.xml", "<Identities><Account id=\"1001\" name=\"Ann\" token=\"" + ann + "\"/></Identities>");
  const auto run = RunTool({"autoplay", "--level", "1", "--seed", "2", "--backend", server.url(), "--identity",
                            identity, "--login", "1001"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json result = json::parse(Lines(run.out).at(0));
  ASSERT_EQ(result["result"], "won");

  {
    auto store = PreferencesStore::OpenFile(dir.Path("new.db"));
    store->SetInt("Lauched", 1);
    store->SetInt("Gems", 0);
    ASSERT_TRUE(store->Save());
  }
  const std::string script = dir.File("new.txt", "open map\nlogin 1001\nsettle\ndump\n");
  const auto device =
      RunTool({"scenario", script, "--prefs", dir.Path("new.db"), "--backend", server.url(), "--identity", identity});
  ASSERT_EQ(device.status, 0) << device.err;
  const json d = json::parse(Lines(device.out).at(0));
  EXPECT_EQ(d["prefs"]["Score1"], result["score"]);
  EXPECT_EQ(d["prefs"]["Level.001.StarsCount"], result["stars"]);
  EXPECT_FALSE(Has(d["popups"], "ConflictDataMessage"));
}

}  // namespace
}  // namespace bg
