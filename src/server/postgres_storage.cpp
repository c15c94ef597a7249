/*
 * Keeps accounts, friend lists, token digests and per-bundle records in PostgreSQL behind a pool
 * of connections. The constructor creates the tables and checks the schema version on one
 * connection, then fills the pool. After that each operation hands Run a callback, which executes
 * prepared statements on a borrowed connection, while Guard turns library errors into
 * StorageError. Reads use nontransaction; writes use work, which rolls back unless commit is
 * reached. A callback can run a second time after a lost connection, so it builds its result
 * afresh.
 */
#include "server/postgres_storage.h"

#include <pqxx/pqxx>

#include <type_traits>

#include "server/connection_pool.h"

namespace bg::server {
namespace {

constexpr int kSchemaVersion = 1;
// Instances started together must not create the tables at the same moment: CREATE TABLE IF NOT
// EXISTS is not safe against itself in PostgreSQL.
constexpr long long kSchemaLock = 0x6267736572766572;  // "bgserver"

// The records key allows one save and one progress per user and bundle, and its reference to
// accounts makes a record for an unknown user fail. friend_id has no such reference, so a friend
// without an account can be listed.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (
  version integer NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
  id text PRIMARY KEY,
  name text NOT NULL,
  token_salt bytea NOT NULL,
  token_digest bytea NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE IF NOT EXISTS friends (
  user_id text NOT NULL REFERENCES accounts(id),
  position integer NOT NULL,
  friend_id text NOT NULL,
  PRIMARY KEY (user_id, friend_id)
);
CREATE TABLE IF NOT EXISTS records (
  user_id text NOT NULL REFERENCES accounts(id),
  bundle text NOT NULL,
  kind text NOT NULL CHECK (kind IN ('save', 'progress')),
  bytes bytea NOT NULL,
  hash text NOT NULL,
  updated_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (user_id, bundle, kind)
);
)sql";

struct Prepared {
  const char* name;
  const char* sql;
};
// A taken id affects zero rows instead of raising an error, which is how AddAccount notices it.
constexpr Prepared kInsertAccount{
    "insert_account",
    "INSERT INTO accounts (id, name, token_salt, token_digest) VALUES ($1, $2, $3, $4) ON CONFLICT (id) DO NOTHING"};
// A repeated friend keeps its first position: a, b, a is stored as a at 0 and b at 1.
constexpr Prepared kInsertFriend{
    "insert_friend", "INSERT INTO friends (user_id, position, friend_id) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"};
constexpr Prepared kSelectToken{"select_token", "SELECT token_salt, token_digest FROM accounts WHERE id = $1"};
constexpr Prepared kSelectFriends{"select_friends",
                                  "SELECT friend_id FROM friends WHERE user_id = $1 ORDER BY position"};
constexpr Prepared kSelectRecord{"select_record",
                                 "SELECT bytes, hash FROM records WHERE user_id = $1 AND bundle = $2 AND kind = $3"};
// Leaves the bytes out, so comparing hashes does not transfer the whole record.
constexpr Prepared kSelectHash{"select_hash",
                               "SELECT hash FROM records WHERE user_id = $1 AND bundle = $2 AND kind = $3"};
constexpr Prepared kUpsertRecord{
    "upsert_record",
    "INSERT INTO records (user_id, bundle, kind, bytes, hash) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (user_id, bundle, kind) DO UPDATE SET bytes = excluded.bytes, hash = excluded.hash, "
    "updated_at = now()"};
constexpr Prepared kSelectRecords{
    "select_records",
    "SELECT user_id, bytes FROM records WHERE user_id = ANY($1::text[]) AND bundle = $2 AND kind = $3"};
// Connect prepares just what is listed here; a statement left out would fail when it is executed
// by name.
constexpr Prepared kAll[] = {kInsertAccount, kInsertFriend, kSelectToken,  kSelectFriends,
                             kSelectRecord,  kSelectHash,   kUpsertRecord, kSelectRecords};

// Lets Run tell a dropped connection, worth a second try, from other failures, while callers can
// still catch it as StorageError.
class ConnectionLost : public StorageError {
 public:
  using StorageError::StorageError;
};

// These words must match the CHECK on records.kind, or inserts fail.
const char* KindText(RecordKind kind) { return kind == RecordKind::Save ? "save" : "progress"; }

std::string Bytes(const pqxx::field& field) { return pqxx::binarystring(field).str(); }

pqxx::binarystring Binary(const std::string& bytes) { return pqxx::binarystring(bytes); }

pqxx::binarystring Binary(const std::vector<uint8_t>& bytes) {
  return pqxx::binarystring(std::string(bytes.begin(), bytes.end()));
}

// A text[] parameter in PostgreSQL's array syntax, every element quoted.
std::string ArrayLiteral(const std::vector<std::string>& items) {
  // The items a"b and c become {"a\"b","c"}, and no items become {}. Quoting keeps commas, braces
  // and the word NULL inside an item from being read as array syntax.
  std::string text = "{";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += ',';
    text += '"';
    for (char c : items[i]) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text + "}";
}

std::unique_ptr<pqxx::connection> Connect(const std::string& url) {
  auto c = std::make_unique<pqxx::connection>(url);
  // Prepared statements belong to one connection, so a replacement needs them prepared again as
  // well.
  for (const Prepared& p : kAll) c->prepare(p.name, p.sql);
  return c;
}

class PostgresStorage final : public Storage {
 public:
  PostgresStorage(const std::string& url, unsigned connections) : url_(url) {
    auto first = Guard([&] { return Connect(url_); });
    Guard([&] {
      pqxx::work w(*first);
      // Held until commit, so instances starting together take turns and only the first finds the
      // version table empty.
      w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
      w.exec(kSchema);
      const pqxx::result r = w.exec("SELECT max(version) FROM schema_version");
      // max() over an empty table still returns one row, holding null, so r[0][0] exists on a new
      // database too.
      if (r[0][0].is_null()) {
        w.exec_params("INSERT INTO schema_version (version) VALUES ($1)", kSchemaVersion);
      } else if (r[0][0].as<int>() > kSchemaVersion) {
        // Throwing skips the commit, so nothing done in this transaction stays in the newer
        // database.
        throw StorageError("the database was made by a newer server (schema " + r[0][0].as<std::string>() + ")");
      }
      w.commit();
      return 0;
    });
    pool_.Add(std::move(first));
    // Counts from 1 because the first connection is already in the pool; asking for 0 still gives
    // one.
    for (unsigned i = 1; i < connections; ++i) pool_.Add(Guard([&] { return Connect(url_); }));
  }

  bool AddAccount(const Account& account) override {
    return Run([&](pqxx::connection& c) {
      pqxx::work w(c);
      const pqxx::result r = w.exec_prepared(kInsertAccount.name, account.id, account.name, Binary(account.token.salt),
                                             Binary(account.token.digest));
      // Leaves without a commit: the existing account and its friends stay untouched.
      if (r.affected_rows() != 1) return false;
      // The index is stored so that FriendsOf can return the given order. Sharing the account's
      // transaction means no reader sees the account without its friends.
      for (size_t i = 0; i < account.friends.size(); ++i) {
        w.exec_prepared(kInsertFriend.name, account.id, static_cast<int>(i), account.friends[i]);
      }
      w.commit();
      return true;
    });
  }

  std::optional<TokenDigest> FindToken(const std::string& userId) override {
    return Run([&](pqxx::connection& c) -> std::optional<TokenDigest> {
      pqxx::nontransaction n(c);
      const pqxx::result r = n.exec_prepared(kSelectToken.name, userId);
      if (r.empty()) return std::nullopt;
      const std::string salt = Bytes(r[0][0]), digest = Bytes(r[0][1]);
      return TokenDigest{{salt.begin(), salt.end()}, {digest.begin(), digest.end()}};
    });
  }

  std::vector<std::string> FriendsOf(const std::string& userId) override {
    return Run([&](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      std::vector<std::string> friends;
      for (const auto& row : n.exec_prepared(kSelectFriends.name, userId)) friends.push_back(row[0].as<std::string>());
      return friends;
    });
  }

  std::optional<StoredRecord> GetRecord(const std::string& userId, const std::string& bundle,
                                        RecordKind kind) override {
    return Run([&](pqxx::connection& c) -> std::optional<StoredRecord> {
      pqxx::nontransaction n(c);
      const pqxx::result r = n.exec_prepared(kSelectRecord.name, userId, bundle, KindText(kind));
      if (r.empty()) return std::nullopt;
      return StoredRecord{Bytes(r[0][0]), r[0][1].as<std::string>()};
    });
  }

  std::optional<std::string> GetRecordHash(const std::string& userId, const std::string& bundle,
                                           RecordKind kind) override {
    return Run([&](pqxx::connection& c) -> std::optional<std::string> {
      pqxx::nontransaction n(c);
      const pqxx::result r = n.exec_prepared(kSelectHash.name, userId, bundle, KindText(kind));
      if (r.empty()) return std::nullopt;
      return r[0][0].as<std::string>();
    });
  }

  void PutRecord(const std::string& userId, const std::string& bundle, RecordKind kind,
                 const StoredRecord& record) override {
    Run([&](pqxx::connection& c) {
      pqxx::work w(c);
      w.exec_prepared(kUpsertRecord.name, userId, bundle, KindText(kind), Binary(record.bytes), record.hash);
      w.commit();
      return 0;
    });
  }

  StoredRecord UpdateRecord(const std::string& userId, const std::string& bundle, RecordKind kind,
                            const RecordUpdate& update) override {
    return Run([&](pqxx::connection& c) {
      pqxx::work w(c);
      // A row lock would not hold off a second push while there is no row yet: the record's own
      // lock, for the rest of the transaction, does.
      w.exec_params("SELECT pg_advisory_xact_lock(hashtext($1), hashtext($2))", userId + "\n" + bundle, KindText(kind));
      // Must come after the lock: under PostgreSQL's default isolation this statement then sees
      // what the previous holder committed.
      const pqxx::result r = w.exec_prepared(kSelectRecord.name, userId, bundle, KindText(kind));
      std::optional<StoredRecord> stored;
      if (!r.empty()) stored = StoredRecord{Bytes(r[0][0]), r[0][1].as<std::string>()};
      // Runs with the lock and connection held, so a slow update delays others. It gets nullopt
      // when there is no record yet, may be called again after a lost connection, and by throwing
      // leaves the record unchanged.
      StoredRecord record = update(stored);
      w.exec_prepared(kUpsertRecord.name, userId, bundle, KindText(kind), Binary(record.bytes), record.hash);
      w.commit();
      return record;
    });
  }

  std::vector<UserRecord> GetRecords(const std::vector<std::string>& userIds, const std::string& bundle,
                                     RecordKind kind) override {
    // Answers without borrowing a connection.
    if (userIds.empty()) return {};
    return Run([&](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      std::vector<UserRecord> found;
      // Users without such a record yield no row, and the rows come in no set order, so callers
      // must match them by user id.
      for (const auto& row : n.exec_prepared(kSelectRecords.name, ArrayLiteral(userIds), bundle, KindText(kind))) {
        found.push_back(UserRecord{row[0].as<std::string>(), Bytes(row[1])});
      }
      return found;
    });
  }

 private:
  using Pool = ConnectionPool<pqxx::connection>;

  // Turns the database library's errors into StorageError.
  template <typename F>
  static auto Guard(F&& f) -> std::invoke_result_t<F&> {
    try {
      return f();
    } catch (const StorageError&) {
      // Passes on errors already in final form, such as the refused schema version, without a
      // second prefix.
      throw;
    } catch (const pqxx::broken_connection& e) {
      // Must stand before the std::exception handler, which would also catch it and hide from Run
      // that a retry is possible. The in_doubt_error of a broken commit is not a
      // broken_connection, so it falls through to that handler and is not retried.
      throw ConnectionLost(std::string("PostgreSQL connection: ") + e.what());
    } catch (const std::exception& e) {
      throw StorageError(std::string("PostgreSQL: ") + e.what());
    }
  }

  // Runs one call on a pooled connection. A connection the database dropped (a restart, a
  // fail-over) is replaced and the call made once more: a call that broke before its commit was
  // sent committed nothing (one that broke during the commit is reported in doubt, not repeated).
  template <typename F>
  auto Run(F&& f) -> std::invoke_result_t<F&, pqxx::connection&> {
    // Kept for the whole call, so the retry uses the same place in the pool.
    Pool::Lease lease(pool_);
    try {
      return Guard([&] { return f(*lease); });
    } catch (const ConnectionLost&) {
    }
    // Reached only after a lost connection. If connecting fails, Guard throws before Replace is
    // called.
    lease.Replace(Guard([&] { return Connect(url_); }));
    // The last attempt: a second break goes to the caller as a StorageError.
    return Guard([&] { return f(*lease); });
  }

  // Kept after construction because Run needs it to replace lost connections.
  std::string url_;
  Pool pool_;
};

}  // namespace

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, unsigned connections) {
  return std::make_unique<PostgresStorage>(url, connections);
}

}  // namespace bg::server
