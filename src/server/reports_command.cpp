#include "server/reports_command.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

namespace bg::server {
namespace {

bool Digits(const std::string& text, size_t at, size_t count, int& out) {
  if (at + count > text.size()) return false;
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::optional<int64_t> ParseIsoDate(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day)) {
    return std::nullopt;
  }
  size_t at = 10;
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    if (!Digits(text, at + 1, 2, hour) || at + 3 >= text.size() || text[at + 3] != ':' ||
        !Digits(text, at + 4, 2, minute)) {
      return std::nullopt;
    }
    at += 6;
    if (at < text.size() && text[at] == ':') {
      if (!Digits(text, at + 1, 2, second)) return std::nullopt;
      at += 3;
    }
  }
  if (at < text.size() && text[at] == 'Z') ++at;
  if (at != text.size()) return std::nullopt;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) {
    return std::nullopt;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
         minute * 60 + second;
}

std::string FormatReportCounts(const std::vector<ReportCount>& counts, const ReportsCommand& command) {
  int64_t total = 0;
  for (const ReportCount& c : counts) total += c.count;
  if (command.json) {
    nlohmann::json rows = nlohmann::json::array();
    for (const ReportCount& c : counts) rows.push_back({{"bundle", c.bundle}, {"type", c.type}, {"count", c.count}});
    nlohmann::json out = {{"since", command.sinceText.empty() ? nullptr : nlohmann::json(command.sinceText)},
                          {"reports", rows},
                          {"total", total}};
    // Bundles come from the games: what is not UTF-8 is shown replaced rather than stopping the dump.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  }
  if (counts.empty())
    return command.sinceText.empty() ? "no reports\n" : "no reports since " + command.sinceText + "\n";
  size_t bundleWidth = 6, typeWidth = 4;
  for (const ReportCount& c : counts) {
    bundleWidth = std::max(bundleWidth, c.bundle.size());
    typeWidth = std::max(typeWidth, c.type.size());
  }
  const auto row = [&](const std::string& bundle, const std::string& type, const std::string& count) {
    std::string line = bundle + std::string(bundleWidth - bundle.size() + 2, ' ') + type +
                       std::string(typeWidth - type.size() + 2, ' ') + count + "\n";
    return line;
  };
  std::string table = row("bundle", "type", "count");
  for (const ReportCount& c : counts) table += row(c.bundle, c.type, std::to_string(c.count));
  table += row("total", "", std::to_string(total));
  return table;
}

int RunReports(const ReportsCommand& command) {
  try {
    const std::unique_ptr<ReportStore> store = OpenReportStore(command.storage);
    std::cout << FormatReportCounts(store->Count(command.since), command) << std::flush;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "berrygrove-server: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bg::server
