/*
 * Sets up what a server test stands on: storage settings for a scratch folder or a new PostgreSQL
 * schema, a backend and HTTP server running over them, and the form fields of requests. Several
 * servers can be opened over one TestDatabase, which must outlive them because its destructor
 * drops the schema. Accounts are written straight to storage and not over HTTP.
 */
#include "server/server_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <pqxx/pqxx>
#include <random>

#include "server/test_records.h"
#include "server/tokens.h"

namespace bg::testing {

std::string StorageKindName(const ::testing::TestParamInfo<StorageKind>& info) {
  return info.param == StorageKind::Sqlite ? "Sqlite" : "Postgres";
}

std::optional<std::string> TestPostgresUrl() {
  const char* url = std::getenv("BG_TEST_POSTGRES_URL");
  // A variable set to nothing counts as unset.
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

TestDatabase::TestDatabase(StorageKind kind) : kind_(kind) {
  if (kind_ == StorageKind::Sqlite) {
    settings_.dataDir = dir_.path().string();
    // The schema name stays empty here, which tells the destructor that there is nothing to drop.
    return;
  }
  const std::string base = *TestPostgresUrl();
  static std::atomic<int> counter{0};
  // The process id keeps parallel test processes apart, the counter the databases within one
  // process, and the random part guards against a schema left by an earlier process with the same
  // id.
  schema_ = "bg_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(std::random_device{}() % 100000);
  pqxx::connection c(base);
  pqxx::work w(c);
  w.exec("CREATE SCHEMA " + w.quote_name(schema_));
  w.commit();
  // The schema goes into the URL, so each connection opened from it works there: "%3D" is an
  // escaped "=", giving "-csearch_path=" and the name. A URL ending in "/db" gets "?options=", one
  // ending in "/db?x=1" gets "&options=".
  settings_.databaseUrl = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
                          schema_ + "&application_name=" + schema_;
}

TestDatabase::~TestDatabase() {
  if (schema_.empty()) return;
  try {
    pqxx::connection c(*TestPostgresUrl());
    pqxx::work w(c);
    w.exec("DROP SCHEMA " + w.quote_name(schema_) + " CASCADE");
    w.commit();
  } catch (const std::exception& e) {
    // An exception leaving a destructor would end the process, so it is reported as a test failure
    // instead.
    ADD_FAILURE() << "could not drop the test schema: " << e.what();
  }
}

std::unique_ptr<server::Storage> TestDatabase::Open(unsigned connections) const {
  server::StorageSettings s = settings_;
  s.connections = connections;
  return server::OpenStorage(s);
}

RunningServer::RunningServer(const TestDatabase& database, server::BackendSettings backend,
                             server::HttpServerSettings http) {
  // As many database connections as the server has threads.
  storage_ = database.Open(http.threads);
  backend_ = std::make_unique<server::Backend>(*storage_, backend);
  // Port 0 lets the system pick a free port, so the URL can be read only once the server is up.
  http.address.port = 0;
  // The handler holds a plain pointer to the backend; members are destroyed in reverse order, so
  // the HTTP server goes before the backend and the storage.
  http_ = std::make_unique<server::HttpServer>(http, [b = backend_.get()](const server::HttpRequest& request) {
    return b->Answer(request);
  });
  url_ = http_->Url();
}

std::string AddAccount(server::Storage& storage, const std::string& id, const std::vector<std::string>& friends) {
  std::string token = server::NewToken();
  // Storage gets only the digest, so the returned token is the caller's one chance to keep it.
  EXPECT_TRUE(storage.AddAccount(server::Account{id, "", server::DigestNewToken(token), friends}));
  return token;
}

std::vector<PostField> Login(const std::string& action, const std::string& user, const std::string& token,
                             const std::string& bundle) {
  return {{"action", action}, {"gamebundle", bundle}, {"userid", user}, {"tokenstring", token}};
}

std::vector<PostField> PushFields(const std::string& action, const std::string& user, const std::string& token,
                                  const std::string& bytes, std::optional<std::string> hash,
                                  const std::string& bundle) {
  std::vector<PostField> fields = Login(action, user, token, bundle);
  fields.push_back({"hash", hash ? *hash : HashOf(bytes)});
  // Any action other than "PushSave" sends its bytes as "progress".
  fields.push_back({action == "PushSave" ? "save" : "progress", bytes, true});
  return fields;
}

}  // namespace bg::testing
