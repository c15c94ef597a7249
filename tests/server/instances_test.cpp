// Several game clients at once, and several server instances over one database: every account
// reads back exactly what it last pushed.
#include <gtest/gtest.h>

#include <thread>

#include "server/server_fixture.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

// Holds only the database; each test starts its own two servers over it, and as locals they are
// gone before the database is.
class InstancesTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    // The skip returns from SetUp, so it must come first: a PostgreSQL TestDatabase reads the URL
    // without checking that there is one.
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
  }
  std::unique_ptr<TestDatabase> database_;
};

TEST_P(InstancesTest, TwoInstancesServeOneDatabase) {
  RunningServer first(*database_);
  RunningServer second(*database_);
  const std::string token = AddAccount(first.storage(), "1001");
  HttpClient client;

  const std::string save = SaveBytes(17);
  ASSERT_EQ(client.Post(first.url(), PushFields("PushSave", "1001", token, save)).status, 200);
  const PostAnswer read = client.Post(second.url(), Login("GetSave", "1001", token));
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.body, save);
  // An account made through one instance is known to the other.
  const std::string later = AddAccount(second.storage(), "1002");
  // 204 and not 401: the first server accepts the new account's token and merely has no save for
  // it.
  EXPECT_EQ(client.Post(first.url(), Login("GetSave", "1002", later)).status, 204);
}

TEST_P(InstancesTest, ManyClientsAtOnceNeitherLoseNorMixRecords) {
  RunningServer first(*database_);
  RunningServer second(*database_);
  constexpr int kClients = 12, kRounds = 15;
  std::vector<std::string> tokens;
  for (int c = 0; c < kClients; ++c) tokens.push_back(AddAccount(first.storage(), "player" + std::to_string(c)));

  std::vector<std::string> failures(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      HttpClient http;
      const std::string user = "player" + std::to_string(c);
      // Half the clients push through one instance and read through the other.
      const std::string& pushTo = c % 2 ? first.url() : second.url();
      const std::string& readFrom = c % 2 ? second.url() : first.url();
      for (int round = 0; round < kRounds && failures[c].empty(); ++round) {
        const std::string save = SaveBytes(c * 1000 + round, c);
        // Progress that only grows, as a player's does: a push is merged into what is stored.
        const std::string progress = ProgressBytes({{1, c * 100 + round, round / 4}});
        if (http.Post(pushTo, PushFields("PushSave", user, tokens[c], save)).status != 200 ||
            http.Post(pushTo, PushFields("PushProgress", user, tokens[c], progress)).status != 200) {
          failures[c] = "push refused in round " + std::to_string(round);
        } else if (http.Post(readFrom, Login("GetSave", user, tokens[c])).body != save ||
                   http.Post(readFrom, Login("GetProgressHash", user, tokens[c])).body != HashOf(progress)) {
          failures[c] = "read back something else in round " + std::to_string(round);
        }
      }
    });
  }
  for (std::thread& t : clients) t.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(failures[c], "") << "client " << c;

  for (int c = 0; c < kClients; ++c) {
    const auto stored = first.storage().GetRecord("player" + std::to_string(c), kBundle, server::RecordKind::Save);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, SaveBytes(c * 1000 + kRounds - 1, c)) << "client " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Storage, InstancesTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

}  // namespace
}  // namespace bg::testing
