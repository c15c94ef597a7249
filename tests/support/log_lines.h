#pragma once
// Log lines as tests look at them: by their level and their text, with the lines printed in full
// when an expectation fails.
//   EXPECT_THAT(log.lines(), Contains(ErrorLine("cannot open")));
#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "engine/log.h"

namespace bg {

inline void PrintTo(LogLevel level, std::ostream* os) {
  *os << (level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info");
}
inline void PrintTo(const LogLine& line, std::ostream* os) {
  PrintTo(line.level, os);
  *os << " \"" << line.text << '"';
}

namespace testing {

inline ::testing::Matcher<const LogLine&> LineAt(LogLevel level, const ::testing::Matcher<const std::string&>& text) {
  return ::testing::AllOf(::testing::Field("level", &LogLine::level, level),
                          ::testing::Field("text", &LogLine::text, text));
}
// An error or warning whose text holds `fragment`; an info line that says exactly `text`.
inline ::testing::Matcher<const LogLine&> ErrorLine(const std::string& fragment) {
  return LineAt(LogLevel::Error, ::testing::HasSubstr(fragment));
}
inline ::testing::Matcher<const LogLine&> WarningLine(const std::string& fragment) {
  return LineAt(LogLevel::Warning, ::testing::HasSubstr(fragment));
}
inline ::testing::Matcher<const LogLine&> InfoLine(const std::string& text) { return LineAt(LogLevel::Info, text); }

}  // namespace testing
}  // namespace bg
