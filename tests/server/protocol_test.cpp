// The seven actions over real HTTP on loopback, on each storage.
#include <gtest/gtest.h>

#include "platform/xml.h"
#include "server/server_fixture.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

// The (userid, data) pairs of a friends document, in document order, read as the game reads it.
std::vector<std::pair<std::string, std::string>> FriendsIn(const std::string& document) {
  std::vector<std::pair<std::string, std::string>> friends;
  const XmlDocument doc = ParseXml(document);
  EXPECT_TRUE(doc) << doc.error;
  EXPECT_STREQ(doc.root().name(), "Document");
  // A missing attribute reads as an empty string in pugixml, so an incomplete entry appears as an
  // empty half of a pair and fails the caller's comparison.
  for (pugi::xml_node child : doc.root().children()) {
    friends.emplace_back(child.attribute("userid").value(), child.attribute("data").value());
  }
  return friends;
}

// Every test gets a new database and server with two accounts: 1001, whose friends are 1002 and
// 1003, and 1002, who has none. 1003 is only a name in that list until a test adds the account.
class ProtocolTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    // The settings are handed over here, so a derived fixture must change them before it calls
    // this SetUp.
    server_ = std::make_unique<RunningServer>(*database_, settings_);
    annToken_ = AddAccount(server_->storage(), "1001", {"1002", "1003"});
    bobToken_ = AddAccount(server_->storage(), "1002");
  }

  PostAnswer Send(const std::vector<PostField>& fields) { return client_.Post(server_->url(), fields); }

  // The hash has no default here, so each test states whether it matches the bytes.
  PostAnswer Push(const std::string& action, const std::string& user, const std::string& token,
                  const std::string& bytes, const std::string& hash, const std::string& bundle = kBundle) {
    return Send(PushFields(action, user, token, bytes, hash, bundle));
  }

  PostAnswer Ask(const std::string& action, const std::string& user, const std::string& token,
                 const std::string& bundle = kBundle) {
    return Send(Login(action, user, token, bundle));
  }

  // The server is declared after the database and so is destroyed first, before a PostgreSQL
  // schema is dropped under it.
  server::BackendSettings settings_;
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<RunningServer> server_;
  HttpClient client_;
  std::string annToken_, bobToken_;
};

TEST_P(ProtocolTest, PushedRecordsComeBackUnchangedWithTheirHashes) {
  const std::string save = SaveBytes(42, 3);
  // The two records hold different content under one user and bundle, so a mix-up of save and
  // progress would show in the bytes and in the hashes.
  const std::string progress = ProgressBytes({{1, 1200, 3}, {2, 800, 1}});
  ASSERT_EQ(Push("PushSave", "1001", annToken_, save, HashOf(save)).status, 200);
  ASSERT_EQ(Push("PushProgress", "1001", annToken_, progress, HashOf(progress)).status, 200);

  const PostAnswer gotSave = Ask("GetSave", "1001", annToken_);
  EXPECT_EQ(gotSave.status, 200);
  EXPECT_EQ(gotSave.body, save);
  EXPECT_EQ(gotSave.contentType, "application/octet-stream");
  EXPECT_EQ(Ask("GetProgress", "1001", annToken_).body, progress);

  const PostAnswer saveHash = Ask("GetSaveHash", "1001", annToken_);
  EXPECT_EQ(saveHash.status, 200);
  EXPECT_EQ(saveHash.body, HashOf(save));
  // The length is checked apart from HashOf, so a change of form made in both the helper and the
  // server would still be noticed.
  EXPECT_EQ(saveHash.body.size(), 24u);
  EXPECT_EQ(Ask("GetProgressHash", "1001", annToken_).body, HashOf(progress));

  // A later push replaces, and the save and the progress stay apart.
  const std::string spent = SaveBytes(7, 3);
  // The new save is built from 7 where the old one had 42: the last push wins, and the server does
  // not hold on to the larger value.
  ASSERT_EQ(Push("PushSave", "1001", annToken_, spent, HashOf(spent)).status, 200);
  EXPECT_EQ(Ask("GetSave", "1001", annToken_).body, spent);
  EXPECT_EQ(Ask("GetProgress", "1001", annToken_).body, progress);
}

TEST_P(ProtocolTest, ProgressOfEveryLevelFitsTheDefaultBodyLimit) {
  std::vector<GameBackend::LevelData> levels;
  // Scores run from 2147483646 at level 1 down to 2147482648 at level 999, close to the top of a
  // 32-bit int without overflowing it. The server runs with its default HTTP settings, so their
  // body limit is the one tested.
  for (int n = 1; n <= 999; ++n) levels.push_back({n, 2147483647 - n, 3});
  const std::string progress = ProgressBytes(levels);
  ASSERT_EQ(Push("PushProgress", "1001", annToken_, progress, HashOf(progress)).status, 200);
  EXPECT_EQ(Ask("GetProgress", "1001", annToken_).body, progress);
}

TEST_P(ProtocolTest, NothingStoredAnswersNoContentPerUserAndBundle) {
  const std::string save = SaveBytes(10);
  // The only record in this test: a save of 1001 under the default bundle. Each 204 below differs
  // from it in the user, the bundle or the kind of record.
  ASSERT_EQ(Push("PushSave", "1001", annToken_, save, HashOf(save)).status, 200);
  for (const char* action : {"GetSave", "GetSaveHash", "GetProgress", "GetProgressHash"}) {
    SCOPED_TRACE(action);
    // The other user asks with a valid token, so 204 means that nothing is stored and not that
    // access was refused.
    const PostAnswer other = Ask(action, "1002", bobToken_);
    EXPECT_EQ(other.status, 204);
    EXPECT_TRUE(other.body.empty());
    EXPECT_EQ(Ask(action, "1001", annToken_, "com.berrygrove.other").status, 204);
  }
  // Same user and bundle as the stored save, so this shows that a save does not count as progress.
  EXPECT_EQ(Ask("GetProgress", "1001", annToken_).status, 204);
}

TEST_P(ProtocolTest, WrongTokenOrUnknownUserIsRefusedForEveryAction) {
  const std::string save = SaveBytes(99);
  // A save is stored beforehand so that the refused reads have something to give away and the
  // refused pushes something to overwrite.
  ASSERT_EQ(Push("PushSave", "1001", annToken_, save, HashOf(save)).status, 200);
  const std::string other = SaveBytes(1);
  struct Caller {
    const char* user;
    std::string token;
  };
  // The first three name a real account with a token that is not its own, cut short or empty; the
  // last has a real token but no account. All must get the same 401, so the answer does not tell
  // an unknown user from a wrong token.
  const Caller refused[] = {
      {"1001", bobToken_},                // someone else's token
      {"1001", annToken_.substr(0, 63)},  // one character short
      {"1001", ""},                       // none at all
      {"9999", annToken_},                // no such account
  };
  for (const Caller& c : refused) {
    SCOPED_TRACE(std::string(c.user) + " with token of " + std::to_string(c.token.size()) + " characters");
    for (const char* action : {"GetSave", "GetSaveHash", "GetProgress", "GetProgressHash"}) {
      EXPECT_EQ(Ask(action, c.user, c.token).status, 401) << action;
    }
    // Bytes and hash match in both pushes, so only the login can be the reason for the refusal.
    EXPECT_EQ(Push("PushSave", c.user, c.token, other, HashOf(other)).status, 401);
    EXPECT_EQ(Push("PushProgress", c.user, c.token, ProgressBytes({}), HashOf(ProgressBytes({}))).status, 401);
  }
  // The stored save is the first one still, so none of the refused pushes got through to storage.
  EXPECT_EQ(Ask("GetSave", "1001", annToken_).body, save);
}

TEST_P(ProtocolTest, PushesThatDoNotCheckOutAreRefusedAndStoreNothing) {
  const std::string save = SaveBytes(5);
  const std::string progress = ProgressBytes({{1, 500, 2}});
  struct Case {
    const char* what;
    const char* action;
    std::string bytes, hash;
  };
  // Only the first two rows have a hash that does not match their bytes. In the others the hash is
  // right, so the refusal has to come from looking at the content: the wrong kind of record, a
  // record one byte short, text, or nothing.
  const Case cases[] = {
      {"hash of other bytes", "PushSave", save, HashOf(SaveBytes(6))},
      {"hash in another form", "PushSave", save, HashOf(save).substr(0, 22)},
      {"progress sent as the save", "PushSave", progress, HashOf(progress)},
      {"save sent as the progress", "PushProgress", save, HashOf(save)},
      {"cut short", "PushSave", save.substr(0, save.size() - 1), HashOf(save.substr(0, save.size() - 1))},
      {"not a record at all", "PushProgress", "hello", HashOf("hello")},
      {"empty", "PushSave", "", HashOf("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Push(c.action, "1001", annToken_, c.bytes, c.hash).status, 400);
  }
  // Both kinds are asked for, since the rows push under both actions and a wrongly accepted one
  // could be stored as either.
  EXPECT_EQ(Ask("GetSaveHash", "1001", annToken_).status, 204);
  EXPECT_EQ(Ask("GetProgressHash", "1001", annToken_).status, 204);

  // A refused push leaves the record stored before it.
  ASSERT_EQ(Push("PushSave", "1001", annToken_, save, HashOf(save)).status, 200);
  // SaveBytes(500) is sent with the hash of the earlier save, so the mismatch must be found before
  // the stored record is replaced.
  EXPECT_EQ(Push("PushSave", "1001", annToken_, SaveBytes(500), HashOf(save)).status, 400);
  EXPECT_EQ(Ask("GetSave", "1001", annToken_).body, save);
}

TEST_P(ProtocolTest, RequestsThatDoNotSayWhatTheyMustAreRefused) {
  const std::string save = SaveBytes(5);
  struct Case {
    const char* what;
    std::vector<PostField> fields;
    long status;
  };
  std::vector<PostField> twoUsers = Login("GetSave", "1001", annToken_);
  // Login has already put in user id 1001, so the request now names two users; it must be refused
  // and not settled by taking the first or the last.
  twoUsers.push_back({"userid", "1002"});
  std::vector<PostField> noHash = Login("PushSave", "1001", annToken_);
  // The file part makes this request multipart, as a real push is, with only the hash left out.
  noHash.push_back({"save", save, true});
  // Wherever a token is sent it is the real one of 1001, and each row has one thing wrong with its
  // form. The expected 400, not 401, puts the blame on the request's shape and not on the login.
  const Case cases[] = {
      {"no action", {{"gamebundle", kBundle}, {"userid", "1001"}, {"tokenstring", annToken_}}, 400},
      {"unknown action", Login("DeleteSave", "1001", annToken_), 400},
      {"no token field", {{"action", "GetSave"}, {"gamebundle", kBundle}, {"userid", "1001"}}, 400},
      {"no bundle", {{"action", "GetSave"}, {"userid", "1001"}, {"tokenstring", annToken_}}, 400},
      {"user id twice", twoUsers, 400},
      {"user id with a quote", Login("GetSave", "1001'--", annToken_), 400},
      {"bundle with a slash", Login("GetSave", "1001", annToken_, "com/x"), 400},
      {"push without hash", noHash, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(c.fields).status, c.status);
  }
  const std::string url = server_->url();
  // Three refusals with different causes: a method other than POST gives 405, a body type that is
  // not a form gives 415, and a form with a broken escape ("%zz" has no hex digits) gives 400.
  EXPECT_EQ(client_.Get(url).status, 405);
  EXPECT_EQ(client_.PostRaw(url, "{\"action\":\"GetSave\"}", {"Content-Type: application/json"}).status, 415);
  EXPECT_EQ(client_.PostRaw(url, "action=Get%zzSave", {"Content-Type: application/x-www-form-urlencoded"}).status, 400);
}

TEST_P(ProtocolTest, FriendsDocumentHoldsEachListedFriendsStoredProgressOnce) {
  // SetUp lists 1003 only as a friend of 1001; the account has to exist before it can push.
  const std::string carol = AddAccount(server_->storage(), "1003");
  const std::string bobProgress = ProgressBytes({{1, 300, 1}});
  const std::string carolProgress = ProgressBytes({{1, 900, 3}, {2, 100, 1}});
  ASSERT_EQ(Push("PushProgress", "1002", bobToken_, bobProgress, HashOf(bobProgress)).status, 200);
  ASSERT_EQ(Push("PushProgress", "1003", carol, carolProgress, HashOf(carolProgress)).status, 200);

  // As the game sends it: the bundle and the ids, no credentials. 1001 has no progress, 4242 is
  // no account, 1003 is listed twice.
  std::vector<PostField> ask = {{"action", "GetFriendsProgress"}, {"gamebundle", kBundle}};
  for (const char* id : {"1003", "1001", "4242", "1002", "1003"}) ask.push_back({"friendsids[]", id});
  const PostAnswer answer = Send(ask);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.contentType, "text/xml; charset=utf-8");
  // Of the ids 1003, 1001, 4242, 1002, 1003 two entries remain, in the order they were first asked
  // for: 1003 and then 1002. The repeat is dropped, and the ids without progress are left out
  // without failing the request.
  const auto friends = FriendsIn(answer.body);
  EXPECT_EQ(friends, (std::vector<std::pair<std::string, std::string>>{{"1003", Base64Of(carolProgress)},
                                                                       {"1002", Base64Of(bobProgress)}}));
  // The game reads the progress back out of the text.
  ASSERT_FALSE(friends.empty());
  // The first entry is 1003's, so the values expected below are those of carolProgress: two
  // levels, 900 points on the first, and 2, the higher level number, as the last open one.
  const auto decoded = Base64Decode(friends[0].second);
  ASSERT_TRUE(decoded);
  const auto carolRead = nrbf::ReadUserProgress(*decoded);
  ASSERT_TRUE(carolRead) << carolRead.error;
  EXPECT_EQ(carolRead->levels.size(), 2u);
  EXPECT_EQ(carolRead->levels[0].score, 900);
  EXPECT_EQ(carolRead->lastOpenLevel, 2);

  // With nobody to report the answer is 204 and not an empty document: no ids at all, an id
  // without progress, and an id whose progress is under another bundle.
  const std::vector<PostField> none = {{"action", "GetFriendsProgress"}, {"gamebundle", kBundle}};
  EXPECT_EQ(Send(none).status, 204);
  EXPECT_EQ(Send({{"action", "GetFriendsProgress"}, {"gamebundle", kBundle}, {"friendsids[]", "1001"}}).status, 204);
  EXPECT_EQ(
      Send({{"action", "GetFriendsProgress"}, {"gamebundle", "com.berrygrove.other"}, {"friendsids[]", "1002"}}).status,
      204);
}

TEST_P(ProtocolTest, FriendsRequestWithCredentialsSeesOnlyThatUsersFriends) {
  // 1004 exists and has progress, so its absence from the answer can come only from the friends
  // list of 1001.
  const std::string dave = AddAccount(server_->storage(), "1004");
  const std::string bobProgress = ProgressBytes({{1, 300, 1}});
  const std::string daveProgress = ProgressBytes({{1, 50, 1}});
  ASSERT_EQ(Push("PushProgress", "1002", bobToken_, bobProgress, HashOf(bobProgress)).status, 200);
  ASSERT_EQ(Push("PushProgress", "1004", dave, daveProgress, HashOf(daveProgress)).status, 200);

  std::vector<PostField> ask = Login("GetFriendsProgress", "1001", annToken_);
  ask.push_back({"friendsids[]", "1004"});  // not among 1001's friends
  ask.push_back({"friendsids[]", "1002"});
  const PostAnswer answer = Send(ask);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(FriendsIn(answer.body),
            (std::vector<std::pair<std::string, std::string>>{{"1002", Base64Of(bobProgress)}}));

  // Index 3 is the token, as Login puts action, bundle, user and token in that order. Wrong
  // credentials give 401 even though this server answers friends requests without any: a failed
  // login is not treated as an anonymous request.
  ask[3].value = bobToken_;
  EXPECT_EQ(Send(ask).status, 401);
}

INSTANTIATE_TEST_SUITE_P(Storage, ProtocolTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

// Only the fixture is inherited: the tests of ProtocolTest are not run again with this setting.
class PrivateFriendsTest : public ProtocolTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, which starts the server with these settings.
    settings_.privateFriends = true;
    ProtocolTest::SetUp();
  }
};

TEST_P(PrivateFriendsTest, FriendsRequestWithoutCredentialsIsRefused) {
  const std::string bobProgress = ProgressBytes({{1, 300, 1}});
  ASSERT_EQ(Push("PushProgress", "1002", bobToken_, bobProgress, HashOf(bobProgress)).status, 200);
  // The form that is answered without credentials under the default settings; 1002 has progress
  // here, so 401 cannot be mistaken for nothing found.
  EXPECT_EQ(Send({{"action", "GetFriendsProgress"}, {"gamebundle", kBundle}, {"friendsids[]", "1002"}}).status, 401);
  std::vector<PostField> ask = Login("GetFriendsProgress", "1001", annToken_);
  ask.push_back({"friendsids[]", "1002"});
  // The same id with a login is answered, because 1002 is among the friends of 1001.
  EXPECT_EQ(Send(ask).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Storage, PrivateFriendsTest, ::testing::Values(StorageKind::Sqlite), StorageKindName);

}  // namespace
}  // namespace bg::testing
