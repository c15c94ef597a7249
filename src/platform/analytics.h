#pragma once
// The custom analytics events of the game flow ("OnEnterGame", "OnWin", "OnLose" with the level
// number) go to whichever analytics service is in place. No analytics SDK exists on this platform:
// the service that ships appends each event as one JSON line to analytics.jsonl in the game's data
// folder, so a developer can read exactly what a real service would have received.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace bg {

using AnalyticsValue = std::variant<long long, double, bool, std::string>;
// The event's table of parameters, in the order they were given.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEventRecord {
  std::string time;  // UTC, ISO 8601 with milliseconds ("2026-05-01T12:00:00.250Z")
  std::string name;
  AnalyticsParams params;
};

// The parameters as a JSON object.
nlohmann::ordered_json ParamsJson(const AnalyticsParams& params);
// The event as the one line the log file holds (without the line break).
std::string AnalyticsLine(const AnalyticsEventRecord& event);

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Sends one event. Never blocks for long and never throws: the game's frame goes on whatever
  // the service does with it.
  virtual void CustomEvent(const std::string& name, const AnalyticsParams& params) = 0;
  // Hands on what is still held back; the game calls it once a frame that sent events ends.
  virtual void Flush() {}
  // Whether Flush has anything to hand on.
  virtual bool HoldsBack() const { return false; }

  // The service in place: one that drops every event unless another was put in place.
  static AnalyticsService& Current();
  // Puts a service in place; nullptr goes back to the one that drops everything.
  static void Use(std::shared_ptr<AnalyticsService> service);
  static std::shared_ptr<AnalyticsService> InUse();
};

// Appends events to a JSON-lines file: each event is formatted when it is sent and held in memory;
// Flush appends what is held with one write that reaches the system at once (nothing waits for the
// disk), so a frame pays for one small append at most. A file that cannot be written is said once
// in the log, and what could not be written is dropped rather than kept growing.
class AnalyticsFile : public AnalyticsService {
 public:
  explicit AnalyticsFile(std::string path);
  ~AnalyticsFile() override;
  void CustomEvent(const std::string& name, const AnalyticsParams& params) override;
  void Flush() override;
  bool HoldsBack() const override { return !pending_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string pending_;
  bool failureSaid_ = false;
};

// Keeps every event it is sent (and passes it on to `next`, when given): what tests and the
// scenario runner read back.
class AnalyticsRecorder : public AnalyticsService {
 public:
  explicit AnalyticsRecorder(std::shared_ptr<AnalyticsService> next = nullptr) : next_(std::move(next)) {}
  void CustomEvent(const std::string& name, const AnalyticsParams& params) override;
  void Flush() override;
  bool HoldsBack() const override { return next_ && next_->HoldsBack(); }
  const std::vector<AnalyticsEventRecord>& events() const { return events_; }
  // The events since the last call.
  std::vector<AnalyticsEventRecord> TakeNew();

 private:
  std::shared_ptr<AnalyticsService> next_;
  std::vector<AnalyticsEventRecord> events_;
  size_t taken_ = 0;
};

}  // namespace bg
