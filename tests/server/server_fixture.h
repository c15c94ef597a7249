#pragma once
// The backend server started in the test process on a free loopback port, over a fresh SQLite
// folder or a fresh PostgreSQL schema, with accounts made the way `user add` makes them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/backend.h"
#include "server/http_client.h"
#include "server/http_server.h"
#include "server/storage.h"
#include "support/temp_dir.h"

namespace bg::testing {

enum class StorageKind { Sqlite, Postgres };

std::string StorageKindName(const ::testing::TestParamInfo<StorageKind>& info);

// The database the PostgreSQL tests use, from BG_TEST_POSTGRES_URL; nothing when it is unset.
std::optional<std::string> TestPostgresUrl();

// Storage settings for one test: a scratch folder, or a schema of its own in the test database
// (dropped at the end), so tests running side by side never see each other's rows.
class TestDatabase {
 public:
  explicit TestDatabase(StorageKind kind);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const server::StorageSettings& settings() const { return settings_; }
  server::StorageSettings& settings() { return settings_; }
  // The PostgreSQL schema, also the application name of this test's connections.
  const std::string& schema() const { return schema_; }
  std::unique_ptr<server::Storage> Open(unsigned connections = 4) const;

 private:
  StorageKind kind_;
  TempDir dir_{"bg-server"};
  std::string schema_;
  server::StorageSettings settings_;
};

class RunningServer {
 public:
  RunningServer(const TestDatabase& database, server::BackendSettings backend = {},
                server::HttpServerSettings http = {});

  const std::string& url() const { return url_; }
  server::Storage& storage() { return *storage_; }
  server::HttpServer& http() { return *http_; }

 private:
  std::unique_ptr<server::Storage> storage_;
  std::unique_ptr<server::Backend> backend_;
  std::unique_ptr<server::HttpServer> http_;
  std::string url_;
};

// Makes the account and returns its token.
std::string AddAccount(server::Storage& storage, const std::string& id, const std::vector<std::string>& friends = {});

// Skips the running test unless PostgreSQL tests can run; says how to make them run.
#define BG_SKIP_WITHOUT_POSTGRES(kind)                                                             \
  do {                                                                                             \
    if ((kind) == ::bg::testing::StorageKind::Postgres && !::bg::testing::TestPostgresUrl()) {     \
      GTEST_SKIP() << "PostgreSQL storage not tested: set BG_TEST_POSTGRES_URL to a database URL " \
                      "(.ci/run starts a throwaway cluster and sets it)";                          \
    }                                                                                              \
  } while (0)

inline constexpr char kBundle[] = "com.berrygrove.game";

// The fields every request but "GetFriendsProgress" begins with.
std::vector<PostField> Login(const std::string& action, const std::string& user, const std::string& token,
                             const std::string& bundle = kBundle);

// A "PushSave" or "PushProgress" as the game sends it: the login, the hash (of the bytes unless
// another is given), and the bytes as a file part.
std::vector<PostField> PushFields(const std::string& action, const std::string& user, const std::string& token,
                                  const std::string& bytes, std::optional<std::string> hash = std::nullopt,
                                  const std::string& bundle = kBundle);

}  // namespace bg::testing
