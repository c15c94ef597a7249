// The cross-promotion end to end, as separate programs: berrygrove-server serving the example
// feeds, and launches of the game (the scenario tool on one preferences file) days apart. The push
// campaign comes at the first launch, not two days less an hour later, again after two days and an
// hour, and never past its show count; a game tapped in the panel opens its store page and counts in
// `berrygrove-server reports`; with the server gone the panel says there is no connection.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/server_process.h"
#include "app/tool_run.h"

namespace bg {
namespace {

using nlohmann::json;
using testing::Lines;
using testing::Output;
using testing::RunTool;
using testing::ServerProcess;
using testing::ShellQuote;
using testing::TempDir;

const std::string kExampleFeeds = std::string(BG_SOURCE_RESOURCES) + "/../examples/crosspromo";

std::vector<json> Play(const TempDir& dir, const std::string& name, const std::string& script) {
  const std::string file = dir.Path(name + ".txt");
  std::ofstream(file) << script;
  const auto run = RunTool({"scenario", file, "--prefs", dir.Path("prefs.db")});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<json> dumps;
  for (const std::string& line : Lines(run.out)) dumps.push_back(json::parse(line));
  return dumps;
}

TEST(CrosspromoStory, ThePushComesBackAfterTwoDaysWithinItsCountAndTapsAreCounted) {
  TempDir dir("bg-crosspromo-story");
  const std::string data = dir.Path("server");
  ServerProcess server(data, {"--feeds", kExampleFeeds});
  ASSERT_FALSE(server.url().empty());

  // Launches as a player makes them: the first accepts the policy; each later one passes the
  // consent and the splash by itself, on the clock moved on by the time the game stayed closed.
  const std::string launch =
      "wait 3.5\ndump\nclick CrosspromoCanvas/Content/PushMessages/PushPanel/Panel/Close\n"
      "wait 1.5\n";
  const auto dumps = Play(dir, "launches",
                          "open start\ncrosspromo " + server.url() + "\nclick CanvasGlobal/PP/Image/Accept\n" +
                              "wait 3.5\ndump\nclick CrosspromoCanvas/Content/PushMessages/PushPanel/Panel/Close\n"
                              "wait 1.5\n"
                              "restart +169200\nwait 3.5\ndump\n"  // 47 hours on: not yet
                              "restart +7200\n" +
                              launch +                             // 49 hours after the first: again
                              "restart +180000\n" + launch +       // the third and last showing
                              "restart +180000\nwait 3.5\ndump\n"  // the count is spent
                              // The rate prompt of the fifth launch is put away first.
                              "key escape\nwait 0.5\nclick CrosspromoCanvas/Content/TandelCoin\nwait 1\ndump\n"
                              "click CrosspromoCanvas/Content/CrossLinksVertical/Panel/Apps/App3\nwait 0.5\ndump\n");
  ASSERT_EQ(dumps.size(), 7u) << (dumps.empty() ? json() : dumps.back()).dump();
  const std::vector<json> push = {dumps[0]["crosspromo"]["push"], dumps[1]["crosspromo"]["push"],
                                  dumps[2]["crosspromo"]["push"], dumps[3]["crosspromo"]["push"],
                                  dumps[4]["crosspromo"]["push"]};
  EXPECT_EQ(push,
            (std::vector<json>{"lanternkeep-launch", nullptr, "lanternkeep-launch", "lanternkeep-launch", nullptr}));
  EXPECT_EQ(dumps[4]["prefs"]["Countlanternkeep-launch"], 3);
  EXPECT_EQ(dumps[0]["crosspromo"]["reports"],
            json::parse(R"([{"type":"AppStart"},{"type":"PushShow","extra":"lanternkeep-launch"}])"));

  const json& panel = dumps[5]["crosspromo"];
  EXPECT_EQ(panel["panel"], "vertical");
  ASSERT_EQ(panel["entries"].size(), 3u);
  EXPECT_EQ(panel["entries"][0]["name"], "Pebble Harbor");
  EXPECT_EQ(panel["entries"][2]["bundle"], "com.example.lanternkeep");
  EXPECT_EQ(panel["banner"], "com.example.cometgarden");
  const json& tapped = dumps[6];
  EXPECT_NE(std::find(tapped["log"].begin(), tapped["log"].end(),
                      "link opened: market://details?id=com.example.lanternkeep"),
            tapped["log"].end());
  EXPECT_EQ(tapped["crosspromo"]["reports"],
            json::parse(R"([{"type":"CrosspromoTransition","extra":"com.example.lanternkeep"}])"));

  // The server gone, the panel says so.
  server.Stop();
  const auto offline = Play(dir, "offline",
                            "open start\ncrosspromo " + server.url() +
                                "\nwait 3.5\nclick CrosspromoCanvas/Content/TandelCoin\nwait 1\ndump\n");
  ASSERT_EQ(offline.size(), 1u);
  EXPECT_EQ(offline[0]["crosspromo"]["noConnection"], true);
  EXPECT_TRUE(offline[0]["crosspromo"]["entries"].empty());

  const json counts = json::parse(Output(ShellQuote(BG_SERVER_BIN) + " reports --json --data " + ShellQuote(data)));
  std::map<std::string, int> byType;
  for (const json& row : counts["reports"]) {
    EXPECT_EQ(row["bundle"], "com.berrygrove.game");
    byType[row["type"]] = row["count"];
  }
  EXPECT_EQ(byType, (std::map<std::string, int>{{"AppStart", 5}, {"CrosspromoTransition", 1}, {"PushShow", 3}}));
}

}  // namespace
}  // namespace bg
