// The backend client against a loopback server: the forms each request sends, what each answer
// stores and reports, the friends document, and the answers and failures that must leave
// everything as it was.
#include "services/backend/data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/hash.h"
#include "platform/http_client.h"
#include "support/fake_http_server.h"
#include "support/log_lines.h"
#include "support/online_fixture.h"

namespace bg::GameBackend {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::FakeRequest;
using testing::BackendInPlace;

// The space in the token and the different order of these arguments (user, token, bundle) matter
// to the form checks: the token must survive encoding, and the forms are expected to carry bundle,
// user, token.
const AccessKey kKey("1001", "s3cret token", "com.example.game");

// Takes the last open level from the last element, not from the highest number, so callers pass
// the levels in ascending order: levels 1 and 2 give 2. An empty list gives 1.
UserProgress ProgressOf(std::vector<LevelData> levels) {
  UserProgress p;
  for (const LevelData& l : levels) p.levels.Add(l);
  p.lastOpenLevel = levels.empty() ? 1 : levels.back().number;
  return p;
}

// Copies by range, not as a C string, so zero bytes inside a serialized record are kept.
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The fields of an url-encoded form, decoded, in order.
std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body) {
  // Turns '+' into a space and a percent sign with two hex digits into one byte, so "%26" becomes
  // '&'. The bound on i + 2 makes sure both digits exist; a percent sign too near the end is
  // copied as it stands. The extra step of 2 passes the digits, and the loop's own step passes the
  // sign.
  auto decode = [](std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+')
        out += ' ';
      else if (s[i] == '%' && i + 2 < s.size())
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)), i += 2;
      else
        out += s[i];
    }
    return out;
  };
  std::vector<std::pair<std::string, std::string>> fields;
  size_t at = 0;
  // An empty body gives no fields at all. Pairs are cut at '&' before anything is decoded, so an
  // encoded '&' inside a value, as in the friend id "1 & 2", cannot split it.
  while (at <= body.size() && !body.empty()) {
    size_t amp = body.find('&', at);
    const std::string pair = body.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    const size_t eq = pair.find('=');
    fields.emplace_back(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return fields;
}

// One part of a multipart body. A file name or content type that the part's header lacks stays
// empty, which is how a plain field is told from a file.
struct Part {
  std::string name, fileName, type, value;
};

// The parts of a multipart form, in order.
std::vector<Part> MultipartParts(const FakeRequest& r) {
  const std::string type = r.Header("Content-Type");
  // The body separates its parts with two dashes followed by the boundary named in the header; the
  // 9 skips the length of "boundary=".
  const std::string boundary = "--" + type.substr(type.find("boundary=") + 9);
  std::vector<Part> parts;
  size_t at = r.body.find(boundary);
  while (at != std::string::npos) {
    at += boundary.size();
    // Two more dashes right after a delimiter mark the end of the whole form, so no part follows.
    if (r.body.compare(at, 2, "--") == 0) break;
    const size_t headEnd = r.body.find("\r\n\r\n", at);
    // The line break before the next delimiter belongs to the delimiter, not to the value.
    // Searching for both together keeps it out of the value, which must match the sent bytes
    // exactly for the hash check.
    const size_t next = r.body.find("\r\n" + boundary, headEnd);
    const std::string head = r.body.substr(at, headEnd - at);
    Part p;
    // Gives the quoted text after a key, or an empty string when the key is absent. Looking for
    // name=" would also match the tail of filename=", so the right answer depends on name standing
    // first in the header.
    auto quoted = [&](const std::string& key) {
      const size_t k = head.find(key + "=\"");
      if (k == std::string::npos) return std::string();
      const size_t start = k + key.size() + 2;
      return head.substr(start, head.find('"', start) - start);
    };
    p.name = quoted("name");
    p.fileName = quoted("filename");
    // The 14 is the length of the text searched for, including its space. When this is the last
    // header line no line break follows it in head, and substr then simply takes the rest.
    if (size_t t = head.find("Content-Type: "); t != std::string::npos)
      p.type = head.substr(t + 14, head.find("\r\n", t) - t - 14);
    p.value = r.body.substr(headEnd + 4, next - headEnd - 4);
    parts.push_back(p);
    at = r.body.find(boundary, next);
  }
  return parts;
}

// One Data object in a world of its own, with the callbacks it made.
class DataTest : public ::testing::Test {
 protected:
  // Replaces the settings before making the component, so that the new Data works with this
  // server's address. Tests that loop over cases call it again for each server, after destroying
  // the object of the case before.
  void Use(FakeHttpServer& server, double timeout = 5) {
    settings_.emplace(server.url(), timeout);
    data_ = NewGameObject("GameBackend")->AddComponent<Data>();
  }

  // The callback appends to calls and nothing here empties that list, so a test that makes several
  // rounds clears it between them.
  LoadingCallback Record() {
    return [this](LoadingError e) { calls.push_back(e); };
  }

  // Frames until no request is under way.
  void Finish(double seconds = 10) {
    // The deadline is in real time, while the world advances by a sixtieth of a second per frame.
    // Answers need frames to be handled, and the wait between frames keeps the loop from spinning.
    // The final assertion reports a request still pending, but it ends this method, not the
    // calling test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (HttpClient::Instance().Unclaimed() > 0 && std::chrono::steady_clock::now() < deadline) {
      world_.RunFrame(1.0 / 60);
      HttpClient::Instance().WaitForActivity(5);
    }
    ASSERT_EQ(HttpClient::Instance().Unclaimed(), 0u);
  }

  // Declared first and so destroyed last, after the backend settings.
  World world_;
  std::optional<BackendInPlace> settings_;
  // Not owned here: it points at a component in the world and dangles once its object is
  // destroyed, until the next Use.
  Data* data_ = nullptr;
  std::vector<LoadingError> calls;
};

// Sends all eight requests before running a frame loop, then checks what the server received. The
// 204 answers carry no body, since what comes back does not matter here.
TEST_F(DataTest, EachRequestSendsItsFieldsInOrder) {
  FakeHttpServer server([](const FakeRequest&) { return FakeReply::Status(204); });
  Use(server);
  UserSave save;
  save.bonus3Count = 4;
  save.gemsCount = 17;
  const UserProgress progress = ProgressOf({{1, 900, 2}, {2, 450, 1}});
  data_->UploadSave(save, kKey, Record());
  data_->UploadProgress(progress, kKey, Record());
  data_->DownloadSave(kKey, Record());
  data_->DownloadSaveHash(kKey, Record());
  data_->DownloadProgress(kKey, Record());
  data_->DownloadProgressHash(kKey, Record());
  data_->DownloadFriendsProgress(kKey, {"2002", "3003", "1 & 2"}, Record());
  data_->DownloadFriendsProgress(kKey, {}, Record());
  Finish();

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 8u);
  // Requests in flight together may arrive in any order, so the checks below look them up by
  // action and not by position.
  std::sort(reqs.begin(), reqs.end(), [](const FakeRequest& a, const FakeRequest& b) { return a.body < b.body; });
  using Fields = std::vector<std::pair<std::string, std::string>>;
  std::map<std::string, Fields> forms;
  std::map<std::string, std::vector<Part>> pushes;
  // Both friends requests have the same action and would overwrite each other in the map, so they
  // are kept in a list.
  std::vector<Fields> friends;
  for (const FakeRequest& r : reqs) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/backend");
    // Compares only the start of the header, because the boundary follows the type.
    if (r.Header("Content-Type").rfind("multipart/form-data", 0) == 0) {
      auto parts = MultipartParts(r);
      // The first part holds the action, so its value serves as the key. With no part found, at
      // throws and the test fails here instead of reading past the end.
      pushes[parts.at(0).value] = parts;
      continue;
    }
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    Fields f = FormFields(r.body);
    if (f.at(0).second == "GetFriendsProgress")
      friends.push_back(f);
    else
      forms[f.at(0).second] = f;
  }

  const Fields credentials{{"gamebundle", "com.example.game"}, {"userid", "1001"}, {"tokenstring", "s3cret token"}};
  for (const char* action : {"GetSave", "GetSaveHash", "GetProgress", "GetProgressHash"}) {
    Fields expected{{"action", action}};
    expected.insert(expected.end(), credentials.begin(), credentials.end());
    EXPECT_EQ(forms[action], expected) << action;
  }
  ASSERT_EQ(friends.size(), 2u);
  // Orders the two by field count: 2 for the request without ids, 5 for the one with three.
  // Neither form carries the user id or the token.
  std::sort(friends.begin(), friends.end(), [](const Fields& a, const Fields& b) { return a.size() < b.size(); });
  EXPECT_EQ(friends[0], (Fields{{"action", "GetFriendsProgress"}, {"gamebundle", "com.example.game"}}));
  EXPECT_EQ(friends[1], (Fields{{"action", "GetFriendsProgress"},
                                {"gamebundle", "com.example.game"},
                                {"friendsids[]", "2002"},
                                {"friendsids[]", "3003"},
                                {"friendsids[]", "1 & 2"}}));

  struct Push {
    const char* action;
    const char* part;
    std::vector<uint8_t> bytes;
  };
  for (const Push& p : {Push{"PushSave", "save", Serializer::SerializeData(save)},
                        Push{"PushProgress", "progress", Serializer::SerializeData(progress)}}) {
    const std::vector<Part>& parts = pushes[p.action];
    ASSERT_EQ(parts.size(), 6u) << p.action;
    // The order is part of the check: the record itself comes last, after the hash of its bytes.
    const std::vector<std::string> names{"action", "gamebundle", "userid", "tokenstring", "hash", p.part};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(parts[i].name, names[i]) << p.action;
    EXPECT_EQ(parts[3].value, "s3cret token");
    EXPECT_EQ(parts[5].fileName, std::string(p.part) + ".dat");
    EXPECT_EQ(parts[5].type, "application/octet-stream");
    EXPECT_EQ(parts[5].value, Text(p.bytes)) << p.action;
    // The hash is that of exactly the bytes sent with it.
    EXPECT_EQ(parts[4].value, Md5Base64(std::vector<uint8_t>(parts[5].value.begin(), parts[5].value.end())));
    // Sixteen bytes in Base64 take 24 characters: five full groups of three give 20, and the last
    // byte gives 4 with its padding.
    EXPECT_EQ(parts[4].value.size(), 24u);
    EXPECT_TRUE(parts[0].fileName.empty() && parts[4].fileName.empty());
  }
  EXPECT_EQ(Data::GetSaveHash(save), Data::GetSaveHash(save));
  // The hash computed locally must equal the one sent with the push, or an unchanged record would
  // look different from its uploaded copy.
  EXPECT_EQ(Data::GetProgressHash(progress), pushes["PushProgress"][4].value);
}

TEST_F(DataTest, AnswersByStatusCallBackOrEndSilently) {
  // Two expectations are needed because 204 means something different to each kind of request: no
  // such user for a record, no friends for the friends document.
  struct Case {
    int status;
    std::optional<LoadingError> record, friends;  // nothing: no callback
  };
  const Case cases[] = {
      {200, LoadingError::none, LoadingError::none},
      {204, LoadingError::noUserExist, LoadingError::noFriendsExist},
      {401, LoadingError::unauthorized, LoadingError::unauthorized},
      {500, LoadingError::serverError, LoadingError::serverError},
      {201, std::nullopt, std::nullopt},
      {302, std::nullopt, std::nullopt},
      {404, std::nullopt, std::nullopt},
      {503, std::nullopt, std::nullopt},
  };
  // All nine values differ, so two fields swapped in storing or reading would show.
  const UserSave stored{1, 2, 3, 4, 5, 6, 7, 8, 99};
  const std::vector<uint8_t> saveBytes = Serializer::SerializeData(stored);
  for (const Case& c : cases) {
    std::string requested;
    FakeHttpServer server([&](const FakeRequest& r) {
      const auto f = FormFields(r.body);
      // A push is multipart, so what this parse yields matches neither action below. Like the hash
      // request, it therefore gets the text in the form of a hash.
      const std::string action = f.empty() ? "" : f[0].second;
      if (c.status != 200) return FakeReply::Status(c.status);
      if (action == "GetSave") return FakeReply::Status(200, Text(saveBytes), "application/octet-stream");
      if (action == "GetFriendsProgress") return FakeReply::Status(200, "<Document/>");
      return FakeReply::Status(200, "RoijziF3zb0x6/gCPiWpqQ==");
    });
    Use(server);
    // Seeds values that differ from the answers, so that the checks can tell a stored answer from
    // an untouched field.
    data_->userSaveHash = "before";
    data_->friendsProgress["old"] = ProgressOf({{1, 1, 1}});
    std::vector<LoadingError> save, hash, friends, push;
    data_->DownloadSave(kKey, [&](LoadingError e) { save.push_back(e); });
    data_->DownloadSaveHash(kKey, [&](LoadingError e) { hash.push_back(e); });
    data_->DownloadFriendsProgress(kKey, {"2"}, [&](LoadingError e) { friends.push_back(e); });
    data_->UploadSave(stored, kKey, [&](LoadingError e) { push.push_back(e); });
    Finish();
    // Comparing whole lists, not just the last error, also catches a callback made twice or one
    // made where none is due.
    const auto expect = [&](const std::optional<LoadingError>& e) {
      return e ? std::vector<LoadingError>{*e} : std::vector<LoadingError>{};
    };
    EXPECT_EQ(save, expect(c.record)) << c.status;
    EXPECT_EQ(hash, expect(c.record)) << c.status;
    EXPECT_EQ(push, expect(c.record)) << c.status;
    EXPECT_EQ(friends, expect(c.friends)) << c.status;
    // Only a 200 stores; the save download starts from an empty record whatever the answer.
    EXPECT_EQ(data_->userSave, c.status == 200 ? stored : UserSave{}) << c.status;
    EXPECT_EQ(data_->userSaveHash, c.status == 200 ? "RoijziF3zb0x6/gCPiWpqQ==" : "before") << c.status;
    // After a 200 the count is 0 because the empty document replaces the old map; otherwise the
    // seeded entry remains.
    EXPECT_EQ(data_->friendsProgress.size(), c.status == 200 ? 0u : 1u) << c.status;
    // Destroys the object and runs a frame, so the next case starts with a Data of its own.
    Destroy(data_->gameObject());
    world_.RunFrame(1.0 / 60);
  }
}

TEST_F(DataTest, TheFriendsDocumentIsReadUntilItBreaksOff) {
  // Makes a progress record with levels 1 to the given number, scoring 100 times the level. Zero
  // gives a valid record without levels, which still counts as a friend.
  const auto data = [](int levels) {
    std::vector<LevelData> l;
    for (int n = 1; n <= levels; ++n) l.push_back({n, 100 * n, 1});
    return Base64Encode(Serializer::SerializeData(ProgressOf(l)));
  };
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> ids;
  };
  // Reading stops at the first unusable entry and keeps those before it: with c lacking data, a
  // and b stay, and d is not reached although it is good. A document that is not well formed
  // yields nobody, not even the good entry at its start. The garbage case gives its length of 6
  // because it begins with a zero byte.
  const Case cases[] = {
      {"no friends", "<Document></Document>", {}},
      {"three friends, any element name",
       "<Document><F userid=\"a\" data=\"" + data(1) + "\"/><Friend userid=\"b\" data=\"" + data(3) +
           "\"/><x userid=\"c\" data=\"" + data(0) + "\"/></Document>",
       {"a", "b", "c"}},
      {"the third has no data",
       "<Document><F userid=\"a\" data=\"" + data(1) + "\"/><F userid=\"b\" data=\"" + data(2) +
           "\"/><F userid=\"c\"/><F userid=\"d\" data=\"" + data(1) + "\"/></Document>",
       {"a", "b"}},
      {"bad Base64",
       "<Document><F userid=\"a\" data=\"" + data(1) + "\"/><F userid=\"b\" data=\"!!!\"/></Document>",
       {"a"}},
      {"not a progress record",
       "<Document><F userid=\"a\" data=\"" + Base64Encode(Serializer::SerializeData(UserSave{})) + "\"/></Document>",
       {}},
      {"an id twice",
       "<Document><F userid=\"a\" data=\"" + data(1) + "\"/><F userid=\"a\" data=\"" + data(2) + "\"/></Document>",
       {"a"}},
      {"another root", "<Friends><F userid=\"a\" data=\"" + data(1) + "\"/></Friends>", {}},
      {"not XML", "<Document><F userid=\"a\" data=\"" + data(1) + "\"/>", {}},
      {"garbage", std::string("\x00\xff\xfe<<<", 6), {}},
  };
  for (const Case& c : cases) {
    FakeHttpServer server([&](const FakeRequest&) { return FakeReply::Status(200, c.body, "text/xml"); });
    Use(server);
    // A stale entry must vanish in each case, even when the document cannot be read, and the
    // callback still reports no error.
    data_->friendsProgress["stale"] = ProgressOf({});
    calls.clear();
    data_->DownloadFriendsProgress(kKey, {"a", "b", "c"}, Record());
    Finish();
    EXPECT_EQ(calls, std::vector<LoadingError>{LoadingError::none}) << c.what;
    std::vector<std::string> ids;
    // The map is walked in key order, so the expected ids are listed sorted.
    for (const auto& [id, p] : data_->friendsProgress) ids.push_back(id);
    EXPECT_EQ(ids, c.ids) << c.what;
    Destroy(data_->gameObject());
    world_.RunFrame(1.0 / 60);
  }
  std::map<std::string, UserProgress> read;
  // An empty return means that the document was read without complaint. Level 3 is at index 2,
  // with a score of 3 times 100.
  EXPECT_EQ(ReadFriendsDocument("<Document><F userid=\"b\" data=\"" + data(3) + "\"/></Document>", read), "");
  ASSERT_EQ(read.count("b"), 1u);
  EXPECT_EQ(read["b"].levels.size(), 3u);
  EXPECT_EQ(read["b"].levels[2].score, 300);
}

// A backend, or anyone answering for it, could send a friends document of any length: 12 MiB,
// room for the most friends it answers for with every level of the campaign won, is taken (and
// read beside the frames), a longer one is dropped with a word in the log.
TEST_F(DataTest, AFriendsDocumentOverTwelveMebibytesIsDropped) {
  std::vector<LevelData> levels;
  for (int n = 1; n <= 120; ++n) levels.push_back({n, 1000 * n, 3});
  const std::string entry = "\" data=\"" + Base64Encode(Serializer::SerializeData(ProgressOf(levels))) + "\"/>";
  // Adds friends until one more, plus the closing tag, would pass the limit. The result is never
  // longer than atMost and falls short of it by less than one element.
  const auto document = [&](size_t atMost) {
    std::string doc = "<Document>";
    const std::string end = "</Document>";
    for (int i = 0;; ++i) {
      const std::string next = "<F userid=\"" + std::to_string(100000 + i) + entry;
      if (doc.size() + next.size() + end.size() > atMost) break;
      doc += next;
    }
    return doc + end;
  };
  const size_t cap = 12u << 20;
  const std::string whole = document(cap);
  // Certain to pass the cap: an element is entry plus 17 characters, so the result is longer than
  // cap + 2 entries - (entry + 17), which is cap + entry - 17.
  const std::string over = document(cap + 2 * entry.size());
  ASSERT_GT(over.size(), cap);
  size_t friendsInWhole = 0;
  // Base64 text contains no '<', so each match is one friend element.
  for (size_t at = whole.find("<F "); at != std::string::npos; at = whole.find("<F ", at + 1)) ++friendsInWhole;
  ASSERT_GE(friendsInWhole, 1000u);

  // Captured by reference, so one server can serve both documents; it is changed only while no
  // request is under way.
  std::string body;
  FakeHttpServer server([&](const FakeRequest&) { return FakeReply::Status(200, body, "text/xml"); });
  // Reading twelve mebibytes takes a while in a sanitizer build on a busy machine.
  Use(server, 120);
  body = whole;
  // The id asked for is not in the document, yet all its friends are expected to be stored: the
  // answer is not filtered by the ids requested.
  data_->DownloadFriendsProgress(kKey, {"1002"}, Record());
  Finish(120);
  EXPECT_EQ(calls, std::vector<LoadingError>{LoadingError::none});
  EXPECT_EQ(data_->friendsProgress.size(), friendsInWhole);

  body = over;
  calls.clear();
  data_->friendsProgress = {{"kept", ProgressOf({{1, 10, 1}})}};
  // Capturing starts after the first download, so the warning found must come from the oversized
  // answer. Its number is 12 times 1048576.
  LogCapture log;
  data_->DownloadFriendsProgress(kKey, {"1002"}, Record());
  Finish(120);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(data_->friendsProgress.size(), 1u);
  EXPECT_EQ(data_->friendsProgress.count("kept"), 1u);
  EXPECT_THAT(log.lines(), ::testing::Contains(testing::WarningLine("longer than 12582912 bytes")));
}

TEST_F(DataTest, BrokenAnswersAndLostConnectionsStoreNothingAndCallNothing) {
  const UserProgress before = ProgressOf({{1, 500, 3}});
  struct Case {
    const char* what;
    FakeReply reply;
    bool transport;  // the answer never arrives whole: the hash request fails the same way
  };
  // The transport cases fail before there is an answer to judge. The last two arrive whole with
  // status 200 and fail because their bytes are not a progress record, even where they are a valid
  // record of another kind.
  const Case cases[] = {
      {"garbage bytes", FakeReply::Raw(std::string("\x16\x03\x01 garbage \xff\r\n\r\n", 17)), true},
      {"a body cut short", FakeReply::Truncated("HASH", 64), true},
      {"a reset connection", FakeReply::ResetConnection(), true},
      {"no answer at all", FakeReply::Nothing(), true},
      {"an answer over the size limit", FakeReply::Status(200, std::string(Data::kMaxRecordAnswer + 1, 'h')), true},
      {"a record that is not one", FakeReply::Status(200, "this is not a record"), false},
      {"a save where progress was asked for",
       FakeReply::Status(200, Text(Serializer::SerializeData(UserSave{1, 1, 1, 1, 1, 1, 1, 1, 1}))), false},
  };
  for (const Case& c : cases) {
    FakeHttpServer server([&](const FakeRequest&) { return c.reply; });
    // The short timeout lets the case without an answer end well within the 10 seconds Finish
    // allows.
    Use(server, 0.5);
    data_->userProgressHash = "kept";
    data_->userProgress = before;
    calls.clear();
    if (c.transport) data_->DownloadProgressHash(kKey, Record());
    data_->DownloadProgress(kKey, Record());
    Finish();
    EXPECT_TRUE(calls.empty()) << c.what;
    EXPECT_EQ(data_->userProgressHash, "kept") << c.what;
    EXPECT_EQ(data_->userProgress, UserProgress{}) << c.what << ": the download starts from an empty record";
    Destroy(data_->gameObject());
    world_.RunFrame(1.0 / 60);
  }
}

TEST_F(DataTest, OnlyTheBase64OfSixteenBytesIsAHash) {
  const std::string real = Md5Base64(Serializer::SerializeData(UserSave{}));
  struct Case {
    const char* what;
    std::string body;
    bool hash;
  };
  // The hardest case is the last but one. Sixteen bytes are 128 bits, and 21 characters hold 126,
  // so the 22nd contributes just its top two bits and its lower four must be zero. 'B' stands for
  // 1 and sets one of them, though length and padding are right.
  const Case cases[] = {
      {"a real hash", real, true},
      {"the empty text", "", false},
      {"one character short", real.substr(1), false},
      {"one character more", real + "A", false},
      {"a line break after it", real + "\n", false},
      {"no padding", real.substr(0, 22) + "AA", false},
      {"not Base64", "!!!!!!!!!!!!!!!!!!!!!!==", false},
      {"bits past the sixteenth byte", real.substr(0, 21) + "B==", false},
      {"an error page", "<html>Service Unavailable</html>", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Data::IsHashText(c.body), c.hash) << c.what;
    // As the answer to a hash request: taken only when it is a hash, else nothing changes and
    // nothing calls back; as the answer to a push, the same, with an empty answer meaning the
    // backend stored what was sent.
    FakeHttpServer server([&](const FakeRequest&) { return FakeReply::Status(200, c.body); });
    Use(server);
    data_->userSaveHash = "kept";
    data_->userProgressHash = "kept";
    std::vector<LoadingError> hashes, pushes;
    // Counts the second callback of a push, which must run exactly when the first does not, so the
    // caller learns the outcome either way.
    int unanswered = 0;
    data_->DownloadSaveHash(kKey, [&](LoadingError e) { hashes.push_back(e); });
    data_->DownloadProgressHash(kKey, [&](LoadingError e) { hashes.push_back(e); });
    data_->UploadSave(
        UserSave{}, kKey, [&](LoadingError e) { pushes.push_back(e); }, [&] { ++unanswered; });
    Finish();
    EXPECT_EQ(hashes.size(), c.hash ? 2u : 0u) << c.what;
    EXPECT_EQ(data_->userSaveHash, c.hash ? c.body : "kept") << c.what;
    EXPECT_EQ(data_->userProgressHash, c.hash ? c.body : "kept") << c.what;
    // An empty answer is accepted for a push but not for a hash request, where it would leave
    // nothing to store.
    const bool pushTaken = c.hash || c.body.empty();
    EXPECT_EQ(pushes.size(), pushTaken ? 1u : 0u) << c.what;
    EXPECT_EQ(unanswered, pushTaken ? 0 : 1) << c.what;
    if (pushTaken) {
      // When the answer is empty, the push hash is that of the save just sent. Here this equals
      // real, since both come from a default UserSave.
      EXPECT_EQ(data_->userSavePushHash, c.hash ? c.body : real) << c.what;
    }
    Destroy(data_->gameObject());
    world_.RunFrame(1.0 / 60);
  }
}

TEST_F(DataTest, AnUnknownHostIsTheOneTransportFailureReported) {
  // The .invalid top-level domain is reserved and never resolves, so the lookup fails on any
  // network. Use is not called because there is no server to give it.
  settings_.emplace("https://no-such-host.invalid/backend", 5);
  data_ = NewGameObject("GameBackend")->AddComponent<Data>();
  data_->DownloadSaveHash(kKey, Record());
  Finish(20);
  EXPECT_EQ(calls, std::vector<LoadingError>{LoadingError::cannotResolveHost});
}

TEST_F(DataTest, WithoutAKeyNothingIsSent) {
  FakeHttpServer server([](const FakeRequest&) { return FakeReply::Status(200); });
  Use(server);
  // DownloadSave normally empties the record when it starts. The value left at 4 shows that the
  // missing key is noticed before that happens.
  data_->userSave.gemsCount = 4;
  data_->UploadSave(UserSave{}, std::nullopt, Record());
  data_->DownloadSave(std::nullopt, Record());
  data_->DownloadFriendsProgress(std::nullopt, {"a"}, Record());
  Finish();
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(data_->userSave.gemsCount, 4);
}

TEST_F(DataTest, TheInstanceIsTheScenesOrANewObject) {
  FakeHttpServer server([](const FakeRequest&) { return FakeReply::Status(200); });
  // Sets the settings by hand because Use would add a Data component, and the first Instance call
  // must find none.
  settings_.emplace(server.url(), 5);
  Data* made = Data::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name, "GameBackend");
  EXPECT_EQ(made->url, server.url());
  EXPECT_EQ(Data::Instance(), made);
  // Destroys at once, not at a later frame, so the next Instance call already meets the object
  // gone and must find the component placed on the holder.
  DestroyImmediate(made->gameObject());
  GameObject* holder = NewGameObject("Holder");
  Data* placed = holder->AddComponent<Data>();
  EXPECT_EQ(Data::Instance(), placed) << "a destroyed instance is replaced by the scene's";
}

}  // namespace
}  // namespace bg::GameBackend
