#pragma once
// Accounts and records in one SQLite file (WAL), for a server that runs as one instance.
#include <memory>
#include <string>

#include "server/storage.h"

namespace bg::server {

// Opens or creates the database file at `path` (folders included). Throws StorageError.
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, unsigned connections);

}  // namespace bg::server
