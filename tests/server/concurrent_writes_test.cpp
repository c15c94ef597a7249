// Writes from many threads at once, as pushes arrive under load: each that returns is stored and
// readable by any other connection, and one that fails takes none of the others with it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/server_fixture.h"
#include "server/test_records.h"

namespace bg::testing {
namespace {

using server::RecordKind;
using server::StoredRecord;

class ConcurrentWritesTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
  }
  std::unique_ptr<TestDatabase> database_;
};

TEST_P(ConcurrentWritesTest, EachWriteThatReturnsIsStoredAndAFailingOneFailsAlone) {
  const std::unique_ptr<server::Storage> storage = database_->Open(4);
  constexpr int kThreads = 24, kRounds = 20;
  for (int t = 0; t < kThreads; t += 2) AddAccount(*storage, "player" + std::to_string(t));

  // Odd threads write for accounts that do not exist: the database refuses each of those rows.
  std::atomic<int> refused{0}, unexpected{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string user = "player" + std::to_string(t);
      for (int round = 0; round < kRounds; ++round) {
        const std::string bytes = SaveBytes(t * 1000 + round);
        try {
          storage->PutRecord(user, kBundle, RecordKind::Save, StoredRecord{bytes, HashOf(bytes)});
          if (t % 2) ++unexpected;
        } catch (const server::StorageError&) {
          if (t % 2 == 0) ++unexpected;
          ++refused;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(unexpected, 0);
  EXPECT_EQ(refused, kThreads / 2 * kRounds);

  // A storage opened afresh, as after a restart, reads every account's last write.
  const std::unique_ptr<server::Storage> reopened = database_->Open(1);
  for (int t = 0; t < kThreads; t += 2) {
    const auto stored = reopened->GetRecord("player" + std::to_string(t), kBundle, RecordKind::Save);
    ASSERT_TRUE(stored) << t;
    EXPECT_EQ(stored->bytes, SaveBytes(t * 1000 + kRounds - 1)) << t;
  }
  EXPECT_FALSE(reopened->GetRecord("player1", kBundle, RecordKind::Save));
}

TEST_P(ConcurrentWritesTest, AccountsMadeTogetherAreAllThere) {
  const std::unique_ptr<server::Storage> storage = database_->Open(4);
  std::vector<std::thread> threads;
  std::atomic<int> added{0};
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // Two threads try each id: exactly one of them makes it.
        const std::string id = "u" + std::to_string(t / 2) + "_" + std::to_string(i);
        added += storage->AddAccount(server::Account{id, "", server::DigestNewToken("t"), {"f1", "f2"}});
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(added, 80);
  EXPECT_EQ(storage->FriendsOf("u3_7"), (std::vector<std::string>{"f1", "f2"}));
}

INSTANTIATE_TEST_SUITE_P(Storage, ConcurrentWritesTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

}  // namespace
}  // namespace bg::testing
