/*
 * Picks the store for accounts and records from the settings. A database URL, once given, decides
 * alone and the data folder is ignored; without one, the SQLite file goes into the given folder or
 * the default one.
 */
#include "server/storage.h"

#include <cstdlib>
#include <filesystem>

#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

namespace bg::server {

bool IsPostgresUrl(const std::string& url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset, so the path never starts from an empty base.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (std::filesystem::path(xdg) / "berrygrove-server").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (std::filesystem::path(home) / ".local" / "share" / "berrygrove-server").string();
  }
  return "berrygrove-server-data";
}

std::unique_ptr<Storage> OpenStorage(const StorageSettings& settings) {
  // A setting of 0 still opens one connection.
  const unsigned connections = std::max(1u, settings.connections);
  if (!settings.databaseUrl.empty()) {
    if (!IsPostgresUrl(settings.databaseUrl)) {
      throw StorageError("--database takes a postgresql:// URL");
    }
    return OpenPostgresStorage(settings.databaseUrl, connections);
  }
  const std::string dir = settings.dataDir.empty() ? DefaultDataDir() : settings.dataDir;
  return OpenSqliteStorage((std::filesystem::path(dir) / "backend.db").string(), connections, settings.syncEveryCommit,
                           settings.cacheMib);
}

}  // namespace bg::server
