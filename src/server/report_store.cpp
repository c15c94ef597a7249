#include "server/report_store.h"

#include <filesystem>

namespace bg::server {

std::unique_ptr<ReportStore> OpenReportStore(const StorageSettings& settings) {
  if (!settings.databaseUrl.empty()) {
    if (!IsPostgresUrl(settings.databaseUrl)) throw StorageError("--database takes a postgresql:// URL");
    return OpenPostgresReportStore(settings.databaseUrl);
  }
  const std::string dir = settings.dataDir.empty() ? DefaultDataDir() : settings.dataDir;
  return OpenSqliteReportStore((std::filesystem::path(dir) / "backend.db").string(), settings.syncEveryCommit);
}

}  // namespace bg::server
