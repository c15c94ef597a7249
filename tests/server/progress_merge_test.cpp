// Progress pushes are merged into what the backend holds, level by level, on each storage: a push
// never takes a level or a star away, whatever order devices push in, also when they push at once.
#include <gtest/gtest.h>

#include <thread>

#include "server/server_fixture.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

using GameBackend::LevelData;

class ProgressMergeTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    server_ = std::make_unique<RunningServer>(*database_);
    token_ = AddAccount(server_->storage(), "1001");
  }

  PostAnswer PushProgress(HttpClient& client, const std::string& bytes) {
    return client.Post(server_->url(), PushFields("PushProgress", "1001", token_, bytes));
  }
  std::string Stored() {
    auto r = server_->storage().GetRecord("1001", kBundle, server::RecordKind::Progress);
    return r ? r->bytes : "";
  }

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<RunningServer> server_;
  std::string token_;
  HttpClient client_;
};

TEST_P(ProgressMergeTest, APushKeepsTheBestOfEveryLevelAndAnswersTheHashOfWhatIsStored) {
  struct Case {
    const char* what;
    std::vector<LevelData> stored, pushed, kept;
  };
  const Case cases[] = {
      {"nothing stored yet", {}, {{1, 500, 2}}, {{1, 500, 2}}},
      {"a device left open pushes fewer levels", {{1, 500, 2}, {2, 700, 2}}, {{1, 900, 1}}, {{1, 900, 2}, {2, 700, 2}}},
      {"the push holds everything and more", {{1, 500, 2}}, {{1, 600, 3}, {2, 10, 1}}, {{1, 600, 3}, {2, 10, 1}}},
      {"the push holds less of everything", {{1, 500, 2}, {2, 700, 3}}, {{1, 100, 1}}, {{1, 500, 2}, {2, 700, 3}}},
      {"an empty push", {{1, 500, 2}}, {}, {{1, 500, 2}}},
      {"the numbers in the entries do not count, their places do",
       {{7, 500, 2}},
       {{1, 100, 3}, {9, 5, 1}},
       {{1, 500, 3}, {2, 5, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.stored.empty()) {
      const std::string bytes = ProgressBytes(c.stored);
      server_->storage().PutRecord("1001", kBundle, server::RecordKind::Progress, {bytes, HashOf(bytes)});
    }
    const std::string pushed = ProgressBytes(c.pushed);
    const PostAnswer answer = PushProgress(client_, pushed);
    ASSERT_EQ(answer.status, 200);
    const std::string kept = ProgressBytes(c.kept);
    EXPECT_EQ(Stored(), kept);
    EXPECT_EQ(answer.body, HashOf(kept));
    const PostAnswer hash = client_.Post(server_->url(), Login("GetProgressHash", "1001", token_));
    EXPECT_EQ(hash.body, HashOf(kept)) << "the stored hash is that of the stored bytes";
    server_->storage().PutRecord("1001", kBundle, server::RecordKind::Progress,
                                 {ProgressBytes({}), HashOf(ProgressBytes({}))});
  }
  // A save is not merged: gems spent on one device must not come back from another.
  const std::string save = SaveBytes(3);
  const PostAnswer answer = client_.Post(server_->url(), PushFields("PushSave", "1001", token_, save));
  EXPECT_EQ(answer.body, HashOf(save));
  client_.Post(server_->url(), PushFields("PushSave", "1001", token_, SaveBytes(1)));
  EXPECT_EQ(server_->storage().GetRecord("1001", kBundle, server::RecordKind::Save)->bytes, SaveBytes(1));
}

TEST_P(ProgressMergeTest, DevicesPushingAtOnceLoseNothing) {
  // Each device wins its own level's three stars on top of a shared first level.
  constexpr int kDevices = 8, kRounds = 6;
  std::vector<std::thread> devices;
  std::vector<int> refused(kDevices, 0);
  for (int d = 0; d < kDevices; ++d) {
    devices.emplace_back([&, d] {
      HttpClient client;
      for (int round = 0; round < kRounds; ++round) {
        std::vector<LevelData> levels(static_cast<size_t>(kDevices));
        for (int n = 0; n < kDevices; ++n) levels[static_cast<size_t>(n)] = {n + 1, 0, 0};
        levels[0] = {1, 100 * round + d, 1};
        levels[static_cast<size_t>(d)] = {d + 1, 1000 + round, std::min(3, round)};
        if (PushProgress(client, ProgressBytes(levels)).status != 200) ++refused[static_cast<size_t>(d)];
      }
    });
  }
  for (std::thread& t : devices) t.join();
  for (int d = 0; d < kDevices; ++d) EXPECT_EQ(refused[static_cast<size_t>(d)], 0) << "device " << d;
  std::vector<LevelData> expected;
  for (int n = 0; n < kDevices; ++n) expected.push_back({n + 1, 1000 + kRounds - 1, std::min(3, kRounds - 1)});
  expected[0].score = std::max(1000 + kRounds - 1, 100 * (kRounds - 1) + kDevices - 1);
  EXPECT_EQ(Stored(), ProgressBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Storage, ProgressMergeTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

}  // namespace
}  // namespace bg::testing
