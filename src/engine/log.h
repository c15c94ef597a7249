#pragma once
// The engine's log. Lines go to standard error (unless muted) and to every capture that is open,
// so tests and tools can read exactly what the game wrote.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
// Standard error echo is on by default; tools that print JSON turn it off.
void SetEcho(bool echo);
}  // namespace Debug

// Collects every line logged while it exists (captures nest; each sees all lines).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  std::vector<std::string> texts() const;
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  friend void LogWrite(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

void LogWrite(LogLevel level, std::string_view text);

}  // namespace bg
