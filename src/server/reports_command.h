#pragma once
// `berrygrove-server reports [--since ISO-DATE] [--json] [--data DIR | --database URL]`: how many
// usage reports each game sent, per report type.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/report_store.h"
#include "server/storage.h"

namespace bg::server {

struct ReportsCommand {
  int64_t since = 0;  // Unix seconds
  std::string sinceText;
  bool json = false;
  StorageSettings storage;
};

// "2027-01-03", "2027-01-03T14:05", "2027-01-03T14:05:09" or with "Z": a UTC time in Unix
// seconds; nothing for any other text or a date that does not exist.
std::optional<int64_t> ParseIsoDate(const std::string& text);

// The counts as an aligned table with a header (a line saying there are none when empty), or as
// one JSON object {"since": ..., "reports": [{"bundle", "type", "count"}...], "total": N}.
std::string FormatReportCounts(const std::vector<ReportCount>& counts, const ReportsCommand& command);

int RunReports(const ReportsCommand& command);

}  // namespace bg::server
