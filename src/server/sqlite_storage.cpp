#include "server/sqlite_storage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "server/connection_pool.h"

namespace bg::server {
namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 10000;
constexpr int kConnectionCacheKib = 8192;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  token_salt BLOB NOT NULL,
  token_digest BLOB NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS friends (
  user_id TEXT NOT NULL REFERENCES accounts(id),
  position INTEGER NOT NULL,
  friend_id TEXT NOT NULL,
  PRIMARY KEY (user_id, friend_id)
);
CREATE TABLE IF NOT EXISTS records (
  user_id TEXT NOT NULL REFERENCES accounts(id),
  bundle TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('save', 'progress')),
  bytes BLOB NOT NULL,
  hash TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, bundle, kind)
);
)sql";

constexpr const char* kInsertAccount =
    "INSERT INTO accounts (id, name, token_salt, token_digest, created_at) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (id) DO NOTHING";
constexpr const char* kInsertFriend =
    "INSERT INTO friends (user_id, position, friend_id) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING";
constexpr const char* kSelectToken = "SELECT token_salt, token_digest FROM accounts WHERE id = ?1";
constexpr const char* kSelectFriends = "SELECT friend_id FROM friends WHERE user_id = ?1 ORDER BY position";
constexpr const char* kSelectRecord =
    "SELECT bytes, hash FROM records WHERE user_id = ?1 AND bundle = ?2 AND kind = ?3";
constexpr const char* kSelectRecords =
    "SELECT user_id, bytes FROM records WHERE user_id IN (SELECT value FROM json_each(?1)) AND bundle = ?2 AND "
    "kind = ?3";
constexpr const char* kSelectHash = "SELECT hash FROM records WHERE user_id = ?1 AND bundle = ?2 AND kind = ?3";
constexpr const char* kUpsertRecord =
    "INSERT INTO records (user_id, bundle, kind, bytes, hash, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT (user_id, bundle, kind) DO UPDATE SET bytes = excluded.bytes, hash = excluded.hash, "
    "updated_at = excluded.updated_at";

const char* KindText(RecordKind kind) { return kind == RecordKind::Save ? "save" : "progress"; }

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

class Connection;

// One prepared statement in use: bound, stepped, and reset when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Text(int index, const std::string& value) {
    Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Blob(int index, const void* data, size_t size) {
    Check(sqlite3_bind_blob(stmt_, index, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Int(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  // True while there is a row to read.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Check(rc);
    return false;
  }
  std::string Column(int index) const {
    const void* data = sqlite3_column_blob(stmt_, index);
    const int size = sqlite3_column_bytes(stmt_, index);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
  }

 private:
  void Check(int rc) const {
    if (rc != SQLITE_OK) throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class Connection {
 public:
  Connection(const std::string& path, bool syncEveryCommit, unsigned cacheMib) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StorageError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    Exec(syncEveryCommit ? "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;"
                         : "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
    // SQLite's own cache is 2 MiB a connection, far less than a database of many players: a
    // leaderboard would copy most of its pages in from the system again on every request.
    Exec(("PRAGMA mmap_size = " + std::to_string(uint64_t{cacheMib} << 20) + "; PRAGMA cache_size = -" +
          std::to_string(kConnectionCacheKib))
             .c_str());
  }
  ~Connection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw StorageError("SQLite: " + message);
    }
  }

  // The statement for one of the constant texts above, prepared once per connection.
  Statement Prepare(const char* sql) {
    sqlite3_stmt*& stmt = statements_[sql];
    if (!stmt && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      stmt = nullptr;
      throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    return Statement(db_, stmt);
  }

  int Changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// Commits when Commit() is called; rolls back when left any other way.
class Transaction {
 public:
  Transaction(Connection& c, bool write) : c_(c) { c_.Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  ~Transaction() {
    if (open_) {
      try {
        c_.Exec("ROLLBACK");
      } catch (const StorageError&) {
        // The connection is closed or the transaction already ended; nothing was committed.
      }
    }
  }
  void Commit() {
    c_.Exec("COMMIT");
    open_ = false;
  }

 private:
  Connection& c_;
  bool open_ = true;
};

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

class SqliteStorage final : public Storage {
 public:
  SqliteStorage(const std::string& path, unsigned connections, bool syncEveryCommit, unsigned cacheMib) {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
      std::filesystem::create_directories(file.parent_path(), ec);
      if (ec) throw StorageError("cannot create " + file.parent_path().string() + ": " + ec.message());
    }
    // Token digests live here: readable by the server's own user only. Made before SQLite opens it
    // so that the journal files it creates beside it take the same mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw StorageError("cannot open " + path + ": " + std::strerror(errno));
    ::close(fd);

    auto first = std::make_unique<Connection>(path, syncEveryCommit, cacheMib);
    first->Exec("PRAGMA journal_mode = WAL");
    CreateSchema(*first, path);
    writer_ = std::move(first);
    for (unsigned i = 0; i < connections; ++i) {
      pool_.Add(std::make_unique<Connection>(path, syncEveryCommit, cacheMib));
    }
  }

  static void CreateSchema(Connection& first, const std::string& path) {
    Transaction t(first, true);
    int version = 0;
    {
      Statement s = first.Prepare("PRAGMA user_version");
      if (s.Step()) version = std::stoi(s.Column(0));
    }
    if (version > kSchemaVersion) {
      throw StorageError(path + " was made by a newer server (schema " + std::to_string(version) + ")");
    }
    first.Exec(kSchema);
    first.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    t.Commit();
  }

  bool AddAccount(const Account& account) override {
    return Write([&](Connection& c) {
      bool added;
      {
        Statement s = c.Prepare(kInsertAccount);
        s.Text(1, account.id).Text(2, account.name);
        s.Blob(3, account.token.salt.data(), account.token.salt.size());
        s.Blob(4, account.token.digest.data(), account.token.digest.size());
        s.Int(5, Now()).Step();
        added = c.Changes() == 1;
      }
      if (!added) return false;
      for (size_t i = 0; i < account.friends.size(); ++i) {
        Statement s = c.Prepare(kInsertFriend);
        s.Text(1, account.id).Int(2, static_cast<int64_t>(i)).Text(3, account.friends[i]).Step();
      }
      return true;
    });
  }

  std::optional<TokenDigest> FindToken(const std::string& userId) override {
    return Read([&](Connection& c) -> std::optional<TokenDigest> {
      Statement s = c.Prepare(kSelectToken);
      s.Text(1, userId);
      if (!s.Step()) return std::nullopt;
      const std::string salt = s.Column(0), digest = s.Column(1);
      return TokenDigest{{salt.begin(), salt.end()}, {digest.begin(), digest.end()}};
    });
  }

  std::vector<std::string> FriendsOf(const std::string& userId) override {
    return Read([&](Connection& c) {
      std::vector<std::string> friends;
      Statement s = c.Prepare(kSelectFriends);
      s.Text(1, userId);
      while (s.Step()) friends.push_back(s.Column(0));
      return friends;
    });
  }

  std::optional<StoredRecord> GetRecord(const std::string& userId, const std::string& bundle,
                                        RecordKind kind) override {
    return Read([&](Connection& c) -> std::optional<StoredRecord> {
      Statement s = c.Prepare(kSelectRecord);
      s.Text(1, userId).Text(2, bundle).Text(3, KindText(kind));
      if (!s.Step()) return std::nullopt;
      return StoredRecord{s.Column(0), s.Column(1)};
    });
  }

  std::optional<std::string> GetRecordHash(const std::string& userId, const std::string& bundle,
                                           RecordKind kind) override {
    return Read([&](Connection& c) -> std::optional<std::string> {
      Statement s = c.Prepare(kSelectHash);
      s.Text(1, userId).Text(2, bundle).Text(3, KindText(kind));
      if (!s.Step()) return std::nullopt;
      return s.Column(0);
    });
  }

  void PutRecord(const std::string& userId, const std::string& bundle, RecordKind kind,
                 const StoredRecord& record) override {
    Write([&](Connection& c) {
      Statement s = c.Prepare(kUpsertRecord);
      s.Text(1, userId).Text(2, bundle).Text(3, KindText(kind));
      s.Blob(4, record.bytes.data(), record.bytes.size()).Text(5, record.hash).Int(6, Now()).Step();
      return true;
    });
  }

  StoredRecord UpdateRecord(const std::string& userId, const std::string& bundle, RecordKind kind,
                            const RecordUpdate& update) override {
    return Write([&](Connection& c) {
      std::optional<StoredRecord> stored;
      {
        Statement s = c.Prepare(kSelectRecord);
        s.Text(1, userId).Text(2, bundle).Text(3, KindText(kind));
        if (s.Step()) stored = StoredRecord{s.Column(0), s.Column(1)};
      }
      StoredRecord record = update(stored);
      Statement s = c.Prepare(kUpsertRecord);
      s.Text(1, userId).Text(2, bundle).Text(3, KindText(kind));
      s.Blob(4, record.bytes.data(), record.bytes.size()).Text(5, record.hash).Int(6, Now()).Step();
      return record;
    });
  }

  std::vector<UserRecord> GetRecords(const std::vector<std::string>& userIds, const std::string& bundle,
                                     RecordKind kind) override {
    if (userIds.empty()) return {};
    std::string list = "[";
    for (const std::string& id : userIds) {
      if (list.size() > 1) list += ',';
      AppendJsonString(list, id);
    }
    list += ']';
    return Read([&](Connection& c) {
      // One query, one moment's picture of all those records: the ids go in as one JSON array and
      // each is looked up in the records' key.
      std::vector<UserRecord> found;
      Statement s = c.Prepare(kSelectRecords);
      s.Text(1, list).Text(2, bundle).Text(3, KindText(kind));
      while (s.Step()) found.push_back(UserRecord{s.Column(0), s.Column(1)});
      return found;
    });
  }

 private:
  using Pool = ConnectionPool<Connection>;

  template <typename F>
  auto Read(F&& f) -> std::invoke_result_t<F&, Connection&> {
    Pool::Lease lease(pool_);
    return f(*lease);
  }

  // One write waiting for its commit.
  struct PendingWrite {
    std::function<void(Connection&)> work;
    std::exception_ptr error;
    bool done = false;
  };

  // Group commit: writes that come while a commit is being synced wait for it, and then all go
  // into the next transaction together, one sync for all of them. A synced commit costs the same
  // for one write as for a hundred, so under load the disk's rate of syncs no longer caps the
  // rate of pushes. Each write still returns only once the commit holding it is on the disk, and
  // one that fails is rolled back alone (its savepoint), the others of its group going through.
  //
  // Writers of this process meet here rather than in SQLite's busy handler, whose sleeps would
  // stall a push for milliseconds whenever two arrive together; the busy timeout is left for
  // writers in other processes (a second instance, `user add`). The writer has its connection of
  // its own, so waiting writers leave the pool to readers.
  template <typename F>
  auto Write(F&& f) -> std::invoke_result_t<F&, Connection&> {
    using Result = std::invoke_result_t<F&, Connection&>;
    std::optional<Result> result;
    PendingWrite mine;
    mine.work = [&](Connection& c) { result.emplace(f(c)); };
    CommitInGroup(mine);
    return std::move(*result);
  }

  void CommitInGroup(PendingWrite& mine) {
    std::unique_lock lock(groupMutex_);
    queued_.push_back(&mine);
    while (!mine.done) {
      if (committing_) {
        groupDone_.wait(lock);
        continue;
      }
      // The first writer to find no commit under way commits for everyone waiting.
      committing_ = true;
      std::vector<PendingWrite*> group;
      const size_t take = std::min(queued_.size(), kMaxGroup);
      group.assign(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(take));
      queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(take));
      lock.unlock();
      CommitGroup(group);
      lock.lock();
      for (PendingWrite* w : group) w->done = true;
      committing_ = false;
      groupDone_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
  }

  void CommitGroup(const std::vector<PendingWrite*>& group) {
    Connection& c = *writer_;
    try {
      Transaction t(c, true);
      for (PendingWrite* w : group) {
        c.Exec("SAVEPOINT one_write");
        try {
          w->work(c);
          c.Exec("RELEASE one_write");
        } catch (...) {
          w->error = std::current_exception();
          c.Exec("ROLLBACK TO one_write");
          c.Exec("RELEASE one_write");
        }
      }
      t.Commit();
    } catch (...) {
      // The group's transaction did not begin or commit: none of it is stored.
      for (PendingWrite* w : group) {
        if (!w->error) w->error = std::current_exception();
      }
    }
  }

  static constexpr size_t kMaxGroup = 512;

  Pool pool_;
  std::unique_ptr<Connection> writer_;
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<PendingWrite*> queued_;  // guarded by groupMutex_, as is committing_
  bool committing_ = false;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, unsigned connections, bool syncEveryCommit,
                                           unsigned cacheMib) {
  return std::make_unique<SqliteStorage>(path, connections, syncEveryCommit, cacheMib);
}

}  // namespace bg::server
