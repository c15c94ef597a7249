// Usage reports in the saves' SQLite file. Reports are few and small next to the pushes, so one
// connection taking turns is enough; the busy timeout covers the backend's writers on the same file.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>

#include "server/report_store.h"

namespace bg::server {
namespace {

constexpr int kBusyTimeoutMs = 10000;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY,
  received_at INTEGER NOT NULL,
  platform TEXT NOT NULL,
  language TEXT NOT NULL,
  bundle TEXT NOT NULL,
  type TEXT NOT NULL,
  extra TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS reports_by_time ON reports (received_at);
)sql";

constexpr const char* kInsert =
    "INSERT INTO reports (received_at, platform, language, bundle, type, extra) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kCount =
    "SELECT bundle, type, count(*) FROM reports WHERE received_at >= ?1 GROUP BY bundle, type ORDER BY bundle, type";
constexpr const char* kList =
    "SELECT received_at, platform, language, bundle, type, extra FROM reports WHERE received_at >= ?1 "
    "ORDER BY received_at, id";

std::string Text(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column)) : std::string();
}

class SqliteReportStore final : public ReportStore {
 public:
  SqliteReportStore(const std::string& path, bool syncEveryCommit) {
    const std::filesystem::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) {
      std::filesystem::create_directories(file.parent_path(), ec);
      if (ec) throw StorageError("cannot create " + file.parent_path().string() + ": " + ec.message());
    }
    // The saves' file holds token digests: private to the server's user, also when made here.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw StorageError("cannot open " + path + ": " + std::strerror(errno));
    ::close(fd);
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StorageError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    Exec("PRAGMA journal_mode = WAL");
    Exec(syncEveryCommit ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    Exec(kSchema);
  }
  ~SqliteReportStore() override { sqlite3_close(db_); }
  SqliteReportStore(const SqliteReportStore&) = delete;
  SqliteReportStore& operator=(const SqliteReportStore&) = delete;

  void Add(const UsageReport& r) override {
    Query(
        kInsert, r.receivedAt,
        [&](sqlite3_stmt* s) {
          const std::string* texts[] = {&r.platform, &r.language, &r.bundle, &r.type, &r.extra};
          for (int i = 0; i < 5; ++i) {
            Check(sqlite3_bind_text(s, i + 2, texts[i]->data(), static_cast<int>(texts[i]->size()), SQLITE_TRANSIENT));
          }
        },
        nullptr);
  }

  std::vector<ReportCount> Count(int64_t since) override {
    std::vector<ReportCount> counts;
    Query(kCount, since, nullptr, [&](sqlite3_stmt* s) {
      counts.push_back(ReportCount{Text(s, 0), Text(s, 1), sqlite3_column_int64(s, 2)});
    });
    return counts;
  }

  std::vector<UsageReport> List(int64_t since) override {
    std::vector<UsageReport> reports;
    Query(kList, since, nullptr, [&](sqlite3_stmt* s) {
      reports.push_back(
          UsageReport{sqlite3_column_int64(s, 0), Text(s, 1), Text(s, 2), Text(s, 3), Text(s, 4), Text(s, 5)});
    });
    return reports;
  }

 private:
  void Check(int rc) const {
    if (rc != SQLITE_OK) throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw StorageError("SQLite: " + message);
    }
  }

  // One statement with ?1 bound to `first`, the rest bound by `bind`, each row handed to `row`.
  void Query(const char* sql, int64_t first, const std::function<void(sqlite3_stmt*)>& bind,
             const std::function<void(sqlite3_stmt*)>& row) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(stmt, &sqlite3_finalize);
    Check(sqlite3_bind_int64(stmt, 1, first));
    if (bind) bind(stmt);
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Check(rc);
      if (row) row(stmt);
    }
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<ReportStore> OpenSqliteReportStore(const std::string& path, bool syncEveryCommit) {
  return std::make_unique<SqliteReportStore>(path, syncEveryCommit);
}

}  // namespace bg::server
