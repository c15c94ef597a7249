// The storage on its own, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <pqxx/pqxx>

#include "server/server_fixture.h"
#include "server/tokens.h"

namespace bg::testing {
namespace {

using server::RecordKind;
using server::StoredRecord;

// Each TEST_P below runs once per storage kind, on a TestDatabase of its own. database_ is
// declared before storage_, and members are destroyed in reverse order, so the storage closes
// before its database goes away.
class StorageTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    storage_ = database_->Open();
  }
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<server::Storage> storage_;
};

// Byte values 0 to 255 followed by three zeros, 259 bytes in all. The zeros inside and at the end
// expose a storage that stops at a zero byte or trims the tail.
std::string EveryByte() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + std::string(3, '\0');
}

TEST_P(StorageTest, AccountsKeepTheirFirstTokenAndFriendsInOrder) {
  const std::string token = server::NewToken();
  ASSERT_TRUE(storage_->AddAccount({"1001", "Ann", server::DigestNewToken(token), {"1003", "1002"}}));
  // Adding a taken id returns false and must change neither the token nor the friends, which the
  // checks below confirm.
  EXPECT_FALSE(storage_->AddAccount({"1001", "Impostor", server::DigestNewToken("other"), {"1009"}}));

  const auto stored = storage_->FindToken("1001");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(server::TokenMatches(*stored, token));
  EXPECT_FALSE(server::TokenMatches(*stored, "other"));
  // The ids were given out of sorted order, so this shows that the given order is kept.
  EXPECT_EQ(storage_->FriendsOf("1001"), (std::vector<std::string>{"1003", "1002"}));
  // 1002 is known here just as a friend of 1001. Being named as a friend does not create an
  // account.
  EXPECT_FALSE(storage_->FindToken("1002"));
  EXPECT_TRUE(storage_->FriendsOf("1002").empty());
}

TEST_P(StorageTest, RecordsKeepEveryByteAndSurviveReopening) {
  ASSERT_TRUE(storage_->AddAccount({"1001", "", server::DigestNewToken("t"), {}}));
  ASSERT_TRUE(storage_->AddAccount({"1002", "", server::DigestNewToken("t"), {}}));
  storage_->PutRecord("1001", "b", RecordKind::Progress, StoredRecord{"first", "h1"});
  // A second put for the same user, "b" and kind replaces the first, bytes and hash alike.
  storage_->PutRecord("1001", "b", RecordKind::Progress, StoredRecord{EveryByte(), "h2"});
  storage_->PutRecord("1002", "b", RecordKind::Progress, StoredRecord{"bob", "h3"});
  // The kind is part of the key: this save must not disturb the progress stored for the same user
  // a line earlier.
  storage_->PutRecord("1002", "b", RecordKind::Save, StoredRecord{"bob's save", "h4"});

  // The first storage is closed before the second opens, so what is read below comes from the
  // database and not from memory.
  storage_.reset();
  storage_ = database_->Open();
  const auto record = storage_->GetRecord("1001", "b", RecordKind::Progress);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->bytes, EveryByte());
  EXPECT_EQ(record->hash, "h2");
  EXPECT_EQ(storage_->GetRecordHash("1002", "b", RecordKind::Save), "h4");
  EXPECT_FALSE(storage_->GetRecord("1001", "b", RecordKind::Save));

  auto found = storage_->GetRecords({"1002", "1001", "1003"}, "b", RecordKind::Progress);
  // The test does not count on an order of the answer, so it sorts by user. 1003 has no record and
  // is left out rather than returned empty.
  std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.userId < b.userId; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].userId, "1001");
  EXPECT_EQ(found[0].bytes, EveryByte());
  EXPECT_EQ(found[1].bytes, "bob");
  EXPECT_TRUE(storage_->GetRecords({}, "b", RecordKind::Progress).empty());
}

TEST_P(StorageTest, RecordOfAnUnknownAccountIsNotStored) {
  EXPECT_THROW(storage_->PutRecord("9999", "b", RecordKind::Save, StoredRecord{"x", "h"}), server::StorageError);
  EXPECT_FALSE(storage_->GetRecord("9999", "b", RecordKind::Save));
}

INSTANTIATE_TEST_SUITE_P(Storage, StorageTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

TEST(SqliteStorageTest, DatabaseOfANewerServerIsLeftAlone) {
  TestDatabase database(StorageKind::Sqlite);
  // Opening once creates the database file, and the reset closes it before SQLite opens it
  // directly.
  database.Open().reset();
  const std::string file = (std::filesystem::path(database.settings().dataDir) / "backend.db").string();
  // The file must be readable and writable by its owner and by nobody else, mode 0600.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_THROW(database.Open(), server::StorageError);
}

TEST(PostgresStorageTest, ConnectionsTheDatabaseDroppedAreReplaced) {
  // GTEST_SKIP returns from the test, so the URL is dereferenced below just when there is one.
  if (!TestPostgresUrl()) GTEST_SKIP() << "PostgreSQL storage not tested: set BG_TEST_POSTGRES_URL";
  TestDatabase database(StorageKind::Postgres);
  auto storage = database.Open(2);
  ASSERT_TRUE(storage->AddAccount({"1001", "", server::DigestNewToken("t"), {}}));

  // What a database restart does to every open connection of this storage.
  pqxx::connection admin(*TestPostgresUrl());
  pqxx::work w(admin);
  // The storage's connections carry the schema name as application name, so the admin connection
  // is not among those ended. The count must be 2, the number passed to Open.
  const pqxx::row ended =
      w.exec_params1("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = $1",
                     database.schema());
  w.commit();
  ASSERT_EQ(ended[0].as<int>(), 2);

  // Three writes outnumber the two ended connections. None may throw, and the last one must be
  // what is read back.
  for (int i = 0; i < 3; ++i) {
    storage->PutRecord("1001", "b", RecordKind::Save, StoredRecord{"save " + std::to_string(i), "h"});
  }
  EXPECT_EQ(storage->GetRecord("1001", "b", RecordKind::Save)->bytes, "save 2");
}

}  // namespace
}  // namespace bg::testing
