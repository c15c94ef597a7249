#pragma once
// Accounts and records in a PostgreSQL database, so that several server instances can answer for
// one set of players. The tables are the SQLite ones; each instance keeps its own connections.
#include <memory>
#include <string>

#include "server/storage.h"

namespace bg::server {

// Connects to `url` ("postgresql://user:password@host:port/database") and creates the tables on
// first use. Throws StorageError; its message never carries the URL.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, unsigned connections);

}  // namespace bg::server
