#pragma once
// Where the server keeps accounts and records: SQLite in its data folder for one instance, or a
// PostgreSQL database that several instances share. Every method may be called from several
// request threads at once; each one is one transaction of its own.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/tokens.h"

namespace bg::server {

// The database could not do what was asked (unreachable, full, broken). Requests answer 500.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RecordKind { Save, Progress };

struct Account {
  std::string id;
  std::string name;
  TokenDigest token;
  std::vector<std::string> friends;
};

struct StoredRecord {
  std::string bytes;
  std::string hash;
};

struct UserRecord {
  std::string userId;
  std::string bytes;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // Creates the account with its friends list; false when the id is already taken.
  virtual bool AddAccount(const Account& account) = 0;
  virtual std::optional<TokenDigest> FindToken(const std::string& userId) = 0;
  virtual std::vector<std::string> FriendsOf(const std::string& userId) = 0;

  virtual std::optional<StoredRecord> GetRecord(const std::string& userId, const std::string& bundle,
                                                RecordKind kind) = 0;
  // Only the hash, without reading the bytes.
  virtual std::optional<std::string> GetRecordHash(const std::string& userId, const std::string& bundle,
                                                   RecordKind kind) = 0;
  // Replaces the user's record of that kind for that bundle, bytes and hash together.
  virtual void PutRecord(const std::string& userId, const std::string& bundle, RecordKind kind,
                         const StoredRecord& record) = 0;
  // Stores what `update` makes of the user's record of that kind (nothing when none is stored), in
  // one transaction: two pushes at once each see the other's result, never the same old record.
  // Returns what was stored.
  using RecordUpdate = std::function<StoredRecord(const std::optional<StoredRecord>& stored)>;
  virtual StoredRecord UpdateRecord(const std::string& userId, const std::string& bundle, RecordKind kind,
                                    const RecordUpdate& update) = 0;
  // The records of those of `userIds` that have one, in no particular order.
  virtual std::vector<UserRecord> GetRecords(const std::vector<std::string>& userIds, const std::string& bundle,
                                             RecordKind kind) = 0;
};

struct StorageSettings {
  std::string dataDir;          // SQLite file "backend.db" in this folder
  std::string databaseUrl;      // "postgresql://..." instead, when set
  unsigned connections = 8;     // one per request thread is enough
  bool syncEveryCommit = true;  // SQLite only; PostgreSQL follows its own synchronous_commit
  unsigned cacheMib = 256;      // SQLite only: see OpenSqliteStorage; PostgreSQL has its shared_buffers
};

// Opens (and on first use creates) the storage the settings name. Throws StorageError.
std::unique_ptr<Storage> OpenStorage(const StorageSettings& settings);

// The folder used when none is given: $XDG_DATA_HOME/berrygrove-server, else
// ~/.local/share/berrygrove-server.
std::string DefaultDataDir();

bool IsPostgresUrl(const std::string& url);

}  // namespace bg::server
