// A flood of the same event writes a line and a count, not a line per event: for connections
// dropped halfway and for a database that fails every request.
#include <gtest/gtest.h>

#include <thread>

#include "server/raw_connection.h"
#include "server/server_fixture.h"
#include "server/server_log.h"

namespace bg::testing {
namespace {

using namespace std::chrono_literals;

// Captures stderr while the same event repeats many times and checks that the log holds its first
// line and one count of the rest. The first test calls the log functions directly, the second
// sends requests to a backend over GoneStorage, and the third drops real connections on a running
// server. Lines and Containing turn the captured text into counts. The fixtures shorten the
// logging period to 400 ms so that a test can outlast it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    // With no newline left, end is npos and the count is huge; substr clips it to the rest of the
    // text and the next line ends the loop. "a\n" gives one line, not a second empty one.
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

size_t Containing(const std::vector<std::string>& lines, const std::string& part) {
  // Counts lines that hold the part, so two hits on one line count once.
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                           [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

class ServerLogTest : public ::testing::Test {
 protected:
  ServerLogTest() { server::SetRepeatedLogPeriod(400ms); }
  // The period belongs to the process, not to the fixture, so it must be lengthened again or later
  // tests would run with the short one.
  ~ServerLogTest() override { server::SetRepeatedLogPeriod(10s); }
};

TEST_F(ServerLogTest, RepeatsInAPeriodAreCountedOnOneLine) {
  ::testing::internal::CaptureStderr();
  // The first event is written in full and the other 1204 are only counted. The texts differ in
  // their number, so it is the key "storage failed" that groups them.
  for (int i = 0; i < 1204 + 1; ++i)
    server::ServerLogRepeated("storage failed", "storage failed: disk I/O error " + std::to_string(i));
  server::ServerLog("something else");
  // Outlasts the 400 ms period, so the flush below finds it over and writes the count.
  std::this_thread::sleep_for(450ms);
  server::FlushRepeatedLog();
  server::ServerLogRepeated("storage failed", "storage failed: disk I/O error again");
  server::FlushRepeatedLog(true);
  const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("storage failed: disk I/O error 0"), std::string::npos);
  EXPECT_NE(lines[1].find("something else"), std::string::npos);
  EXPECT_NE(lines[2].find("storage failed: 1204 more in the last 0.4 s"), std::string::npos);
  // The next period starts with a line of its own, and had nothing to count.
  EXPECT_NE(lines[3].find("disk I/O error again"), std::string::npos);
}

// A storage whose database is gone: every call fails as a lost database does.
class GoneStorage final : public server::Storage {
 public:
  // Being noreturn, it lets the overrides that return a value end without a return statement.
  [[noreturn]] static void Fail() { throw server::StorageError("SQLite: disk I/O error"); }
  bool AddAccount(const server::Account&) override { Fail(); }
  std::optional<server::TokenDigest> FindToken(const std::string&) override { Fail(); }
  std::vector<std::string> FriendsOf(const std::string&) override { Fail(); }
  std::optional<server::StoredRecord> GetRecord(const std::string&, const std::string&, server::RecordKind) override {
    Fail();
  }
  std::optional<std::string> GetRecordHash(const std::string&, const std::string&, server::RecordKind) override {
    Fail();
  }
  void PutRecord(const std::string&, const std::string&, server::RecordKind, const server::StoredRecord&) override {
    Fail();
  }
  server::StoredRecord UpdateRecord(const std::string&, const std::string&, server::RecordKind,
                                    const RecordUpdate&) override {
    Fail();
  }
  std::vector<server::UserRecord> GetRecords(const std::vector<std::string>&, const std::string&,
                                             server::RecordKind) override {
    Fail();
  }
};

TEST_F(ServerLogTest, ADatabaseOutageWritesACountNotALinePerRequest) {
  GoneStorage storage;
  server::Backend backend(storage);
  ::testing::internal::CaptureStderr();
  {
    server::HttpServerSettings settings;
    // Port 0 lets the system pick a free one; Url() then tells which.
    settings.address.port = 0;
    server::HttpServer http(settings, [&](const server::HttpRequest& r) { return backend.Answer(r); });
    HttpClient client;
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(client.Post(http.Url(), Login("GetSave", "1001", "token")).status, 500);
    }
  }
  // Read only after the block above has destroyed the server, so its threads can add nothing
  // later. Of 300 failures one is written out and 299 are counted.
  const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
  EXPECT_LE(lines.size(), 3u);
  EXPECT_EQ(Containing(lines, "storage failed: SQLite: disk I/O error"), 1u);
  EXPECT_EQ(Containing(lines, "storage failed: 299 more in the last"), 1u);
}

class ServerLogFloodTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  ServerLogFloodTest() { server::SetRepeatedLogPeriod(400ms); }
  ~ServerLogFloodTest() override { server::SetRepeatedLogPeriod(10s); }
};

TEST_P(ServerLogFloodTest, DroppedConnectionsWriteACountNotALineEach) {
  BG_SKIP_WITHOUT_POSTGRES(GetParam());
  TestDatabase database(GetParam());
  RunningServer server(database);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 200; ++i) {
    RawConnection dropped(PortOf(server.url()));
    // The header promises 100 bytes of body and only the four of "half" come before the connection
    // goes out of scope.
    dropped.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nhalf");
  }
  // The server's own threads write the count once the period is over.
  std::string log;
  // Waits 4 s at most. The log grows only when a capture is read, on passes 9, 19, 29 and 39, so
  // the count is noticed about once a second.
  for (int wait = 0; wait < 40 && log.find("more in the last") == std::string::npos; ++wait) {
    std::this_thread::sleep_for(100ms);
    if (wait == 39 || wait % 10 == 9) {
      // Reading a capture also ends it, so a new one has to begin at once for the passes that
      // follow.
      log += ::testing::internal::GetCapturedStderr();
      ::testing::internal::CaptureStderr();
    }
  }
  log += ::testing::internal::GetCapturedStderr();
  const std::vector<std::string> lines = Lines(log);
  EXPECT_LE(lines.size(), 3u) << log;
  EXPECT_EQ(Containing(lines, "more in the last"), 1u) << log;
}

INSTANTIATE_TEST_SUITE_P(Storage, ServerLogFloodTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

}  // namespace
}  // namespace bg::testing
