/*
 * Stamps game events with the UTC time and passes them to whichever service is installed.
 * AnalyticsFile turns each event into a JSON line in memory and writes the collected lines when
 * Flush is called, while AnalyticsRecorder keeps the events as records and can forward them to
 * another service. Both build their records through Record, so the time comes from the game's
 * Clock and follows a clock set by tests.
 */
#include "platform/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/log.h"
#include "platform/clock.h"

namespace bg {
namespace {

// Nothing is listening: events go nowhere.
class NoAnalytics : public AnalyticsService {
 public:
  void CustomEvent(const std::string&, const AnalyticsParams&) override {}
};

// Null until a service is installed or Current is first called; Current then fills it with
// NoAnalytics. InUse returns it as it is, so its result may be null.
std::shared_ptr<AnalyticsService>& Installed() {
  static std::shared_ptr<AnalyticsService> service;
  return service;
}

std::string UtcStamp(Clock::TimePoint t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  // Splits the milliseconds into whole seconds for gmtime_r and a remainder for the text: 1250 ms
  // becomes 1 second and ".250".
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  const int milli = static_cast<int>(ms % 1000);
  std::tm tm{};
  if (!gmtime_r(&secs, &tm)) return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, milli);
  return buf;
}

AnalyticsEventRecord Record(const std::string& name, const AnalyticsParams& params) {
  return {UtcStamp(Clock::UtcNow()), name, params};
}

// Writes all of `data` at the end of the file, creating it (and its folder) if need be.
bool Append(const std::string& path, const std::string& data, std::string& error) {
  // The error code keeps create_directories from throwing. Its value is not looked at, because a
  // folder that could not be made shows up as a failure of open just below.
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  // write may accept only part of the data, so the loop goes on from the first unwritten byte. An
  // interrupted call is repeated; a result of zero counts as a failure, which keeps the loop from
  // spinning.
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // close can report a write error that write itself did not, so its result decides success too.
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
  // Starting from an explicit object makes an event without parameters print {} rather than null.
  // A repeated key overwrites the earlier value.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // A named capture: clang 14, which builds the fuzz targets, cannot capture a structured binding.
  for (const auto& [key, value] : params) std::visit([&j, &name = key](const auto& v) { j[name] = v; }, value);
  return j;
}

std::string AnalyticsLine(const AnalyticsEventRecord& event) {
  nlohmann::ordered_json j;
  j["time"] = event.time;
  j["event"] = event.name;
  j["params"] = ParamsJson(event.params);
  // Names come from the game's code, but a broken byte in one must not lose the event.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

AnalyticsService& AnalyticsService::Current() {
  auto& service = Installed();
  if (!service) service = std::make_shared<NoAnalytics>();
  return *service;
}

void AnalyticsService::Use(std::shared_ptr<AnalyticsService> service) { Installed() = std::move(service); }

std::shared_ptr<AnalyticsService> AnalyticsService::InUse() { return Installed(); }

// ---- the log file

AnalyticsFile::AnalyticsFile(std::string path) : path_(std::move(path)) {}

// Writes out events sent since the last Flush, which would otherwise be lost with the object.
AnalyticsFile::~AnalyticsFile() { Flush(); }

void AnalyticsFile::CustomEvent(const std::string& name, const AnalyticsParams& params) {
  // Formatting can throw, for example when memory runs out. The exception stops here because
  // CustomEvent promises its callers not to throw.
  try {
    pending_ += AnalyticsLine(Record(name, params));
    pending_ += '\n';
  } catch (...) {
    Debug::LogError("analytics: the event " + name + " could not be written down");
  }
}

void AnalyticsFile::Flush() {
  if (pending_.empty()) return;
  std::string error;
  if (Append(path_, pending_, error)) {
    // A success re-arms the message, so a later run of failures is logged once again.
    failureSaid_ = false;
  } else if (!failureSaid_) {
    failureSaid_ = true;
    Debug::LogError("analytics: cannot append to " + path_ + ": " + error + "; its events are dropped");
  }
  // Cleared after a failure as well, which bounds the memory used while the file cannot be
  // written.
  pending_.clear();
}

// ---- the recorder

void AnalyticsRecorder::CustomEvent(const std::string& name, const AnalyticsParams& params) {
  events_.push_back(Record(name, params));
  // The next service gets the name and parameters, not the record, and so takes its own time
  // stamp.
  if (next_) next_->CustomEvent(name, params);
}

void AnalyticsRecorder::Flush() {
  if (next_) next_->Flush();
}

std::vector<AnalyticsEventRecord> AnalyticsRecorder::TakeNew() {
  // taken_ counts the events already handed out. With five recorded and taken_ at 3, the last two
  // are copied and taken_ becomes 5. Events are not removed, so events() still shows them all.
  std::vector<AnalyticsEventRecord> out(events_.begin() + static_cast<std::ptrdiff_t>(taken_), events_.end());
  taken_ = events_.size();
  return out;
}

}  // namespace bg
