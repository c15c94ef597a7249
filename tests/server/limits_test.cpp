// What the server does with requests bigger than it takes: refused whole, nothing stored, and the
// server answering the next request as before.
#include <gtest/gtest.h>

#include "server/server_fixture.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

// The server's body limit in these tests, and the unit the oversized bodies are built from.
constexpr size_t kMaxBody = 4096;

class LimitsTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the database exists before the server and
  // is destroyed after it. The token is set in the body because it needs the running server's
  // storage.
  LimitsTest() : server_(database_, Backend(), Http()) { token_ = AddAccount(server_.storage(), "1001"); }

  static server::BackendSettings Backend() {
    server::BackendSettings s;
    // The friends test sends 51 ids and then 50, one on each side of this bound.
    s.maxFriends = 50;
    return s;
  }
  static server::HttpServerSettings Http() {
    server::HttpServerSettings s;
    s.maxBodyBytes = kMaxBody;
    return s;
  }

  std::vector<PostField> PushSave(const std::string& bytes) { return PushFields("PushSave", "1001", token_, bytes); }

  // Asks the server itself: 204 means no save is stored and 200 means one is, which also shows
  // that it still answers after a refusal.
  long StoredSaveStatus() { return client_.Post(server_.url(), Login("GetSaveHash", "1001", token_)).status; }

  TestDatabase database_{StorageKind::Sqlite};
  RunningServer server_;
  HttpClient client_;
  std::string token_;
};

TEST_F(LimitsTest, BodyOverTheLimitIsRefusedBeforeItIsRead) {
  // The game's client sends the length and waits for "100 Continue" before a body this size.
  const std::string padded = SaveBytes(1) + std::string(kMaxBody, 'x');
  // The padding alone fills the 4096 bytes, so the save and the multipart framing take the body
  // over the limit.
  EXPECT_EQ(client_.Post(server_.url(), PushSave(padded)).status, 413);
  EXPECT_EQ(StoredSaveStatus(), 204);

  const std::string save = SaveBytes(1);
  EXPECT_EQ(client_.Post(server_.url(), PushSave(save)).status, 200);
  EXPECT_EQ(StoredSaveStatus(), 200);
}

TEST_F(LimitsTest, ChunkedBodyOverTheLimitIsRefused) {
  const std::vector<std::string> chunked = {"Content-Type: application/x-www-form-urlencoded",
                                            "Transfer-Encoding: chunked"};
  const std::string ask = "action=GetSaveHash&gamebundle=com.berrygrove.game&userid=1001&tokenstring=" + token_;
  EXPECT_EQ(client_.PostRaw(server_.url(), ask, chunked).status, 204);

  const std::string over = ask + "&pad=" + std::string(kMaxBody, 'x');
  EXPECT_EQ(client_.PostRaw(server_.url(), over, chunked).status, 413);
  // Far over: answered as soon as it passes the limit, without reading on.
  EXPECT_EQ(client_.PostRaw(server_.url(), ask + "&pad=" + std::string(8 * kMaxBody, 'x'), chunked).status, 413);
  EXPECT_EQ(client_.PostRaw(server_.url(), ask, chunked).status, 204);
}

TEST_F(LimitsTest, FormsBeyondTheirBoundsAreRefused) {
  std::vector<PostField> friends = {{"action", "GetFriendsProgress"}, {"gamebundle", kBundle}};
  for (int i = 0; i < 51; ++i) friends.push_back({"friendsids[]", std::to_string(2000 + i)});
  // One id too many refuses the whole request; with 50 the form is accepted and the answer is 204,
  // since none of these ids has progress.
  EXPECT_EQ(client_.Post(server_.url(), friends).status, 400);
  friends.pop_back();
  EXPECT_EQ(client_.Post(server_.url(), friends).status, 204);

  std::vector<PostField> longName = Login("GetSave", "1001", token_);
  // The login is valid, so the 65-character field name is the only reason for the 400.
  longName.push_back({std::string(65, 'n'), "1"});
  EXPECT_EQ(client_.Post(server_.url(), longName).status, 400);

  EXPECT_EQ(client_.Post(server_.url(), Login("GetSave", std::string(65, '1'), token_)).status, 400);
  // An overlong token gets 401, like any wrong token, while the overlong user id above gets 400 as
  // a malformed field.
  EXPECT_EQ(client_.Post(server_.url(), Login("GetSave", "1001", std::string(300, 'a'))).status, 401);
}

}  // namespace
}  // namespace bg::testing
