#include "server/server_log.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

namespace bg::server {
namespace {

using Clock = std::chrono::steady_clock;

struct Repeats {
  Clock::time_point periodStart;
  uint64_t counted = 0;
};

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

// Both guarded by LogMutex().
std::map<std::string, Repeats, std::less<>>& RepeatTable() {
  static std::map<std::string, Repeats, std::less<>> table;
  return table;
}
std::chrono::milliseconds period{10000};

void WriteLocked(std::string_view line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string text = std::string(stamp) + " " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string PeriodText() {
  const long long ms = period.count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

void WriteCountLocked(std::string_view kind, const Repeats& r) {
  if (r.counted == 0) return;
  WriteLocked(std::string(kind) + ": " + std::to_string(r.counted) + " more in the last " + PeriodText());
}

}  // namespace

void ServerLog(std::string_view line) {
  std::lock_guard lock(LogMutex());
  WriteLocked(line);
}

void ServerLogRepeated(std::string_view kind, std::string_view line) {
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(LogMutex());
  auto& table = RepeatTable();
  auto it = table.find(kind);
  if (it != table.end() && now - it->second.periodStart < period) {
    ++it->second.counted;
    return;
  }
  if (it != table.end()) {
    WriteCountLocked(kind, it->second);
    it->second = Repeats{now, 0};
  } else {
    table.emplace(std::string(kind), Repeats{now, 0});
  }
  WriteLocked(line);
}

void FlushRepeatedLog(bool all) {
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(LogMutex());
  auto& table = RepeatTable();
  for (auto it = table.begin(); it != table.end();) {
    if (all || now - it->second.periodStart >= period) {
      WriteCountLocked(it->first, it->second);
      it = table.erase(it);
    } else {
      ++it;
    }
  }
}

void SetRepeatedLogPeriod(std::chrono::milliseconds p) {
  std::lock_guard lock(LogMutex());
  period = p;
}

}  // namespace bg::server
