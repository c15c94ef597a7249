#pragma once
// Accounts and records in one SQLite file (WAL), for a server that runs as one instance.
#include <memory>
#include <string>

#include "server/storage.h"

namespace bg::server {

// Opens or creates the database file at `path` (folders included). Throws StorageError.
// With `syncEveryCommit` a push is answered once it is on the disk itself; without, once it is in
// the system's hands: safe from a crash of the server, but the last pushes before a power cut may
// be lost (the game then finds the server's hash differing from its own and asks the player).
// `cacheMib` is how much of the file the connections read through one shared memory map (the
// system's page cache) instead of copying each page in; each connection keeps a small cache of
// its own beside it.
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, unsigned connections, bool syncEveryCommit,
                                           unsigned cacheMib = 256);

}  // namespace bg::server
