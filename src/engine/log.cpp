/*
 * Hands each log line to every open capture and, unless muted, to standard error. The Debug
 * functions fix the level and go through LogWrite. A LogCapture registers its own address when
 * built and removes it when destroyed, so it must stay at that address in between.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>

namespace bg {
namespace {
std::vector<LogCapture*>& Captures() {
  // Built on first call, so it is ready even for logging during static initialisation.
  static std::vector<LogCapture*> captures;
  return captures;
}
bool g_echo = true;
}  // namespace

void LogWrite(LogLevel level, std::string_view text) {
  for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
  if (g_echo) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not be null-terminated, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
}

namespace Debug {
void Log(std::string_view text) { LogWrite(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogWrite(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogWrite(LogLevel::Error, text); }
void SetEcho(bool echo) { g_echo = echo; }
}  // namespace Debug

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}
bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace bg
