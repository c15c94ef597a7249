#pragma once
// The cross-promotion usage reports the games send: one row per report, in the same database as
// the saves (a table of its own), counted per bundle and report type for the `reports` command.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/storage.h"

namespace bg::server {

struct UsageReport {
  int64_t receivedAt = 0;  // Unix seconds
  std::string platform;
  std::string language;
  std::string bundle;
  std::string type;
  std::string extra;  // the campaign id or the promoted game's bundle, when the report carries one
};

struct ReportCount {
  std::string bundle;
  std::string type;
  int64_t count = 0;
};

class ReportStore {
 public:
  virtual ~ReportStore() = default;
  virtual void Add(const UsageReport& report) = 0;
  // The reports received at or after `since` (Unix seconds), counted per bundle and type, ordered
  // by bundle and then type.
  virtual std::vector<ReportCount> Count(int64_t since) = 0;
  // The reports received at or after `since`, oldest first (tests and tools).
  virtual std::vector<UsageReport> List(int64_t since) = 0;
};

// The same database the settings name for the saves: "backend.db" in the data folder, or the
// PostgreSQL database. The table is made on first use. Throws StorageError.
std::unique_ptr<ReportStore> OpenReportStore(const StorageSettings& settings);

std::unique_ptr<ReportStore> OpenSqliteReportStore(const std::string& path, bool syncEveryCommit);
std::unique_ptr<ReportStore> OpenPostgresReportStore(const std::string& url);

}  // namespace bg::server
