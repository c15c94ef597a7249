#pragma once
// Local date and time, read through a clock that tests can stop and move.
#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace bg {

struct Culture;

// A local (wall clock) date and time, year 1 to 9999, Gregorian calendar.
struct DateTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  double fraction = 0;  // of a second, 0 <= fraction < 1
  // Whether daylight saving time was in force, when known (1 / 0), else -1. It only settles the
  // hour that occurs twice when clocks go back; text forms do not carry it.
  int isDst = -1;

  static DateTime Now();
  // 1/1/0001 00:00:00, the "zero" date-time value (its text is what an unset date reads as).
  static DateTime MinValue() { return DateTime{}; }
  static DateTime FromTimePoint(std::chrono::system_clock::time_point t);  // in local time
  std::chrono::system_clock::time_point ToTimePoint() const;

  // Seconds from `other` to this, through real instants, so a daylight saving change between
  // the two counts as the hour it really is.
  double operator-(const DateTime& other) const;
  DateTime AddSeconds(double seconds) const;

  // 100-nanosecond steps since 1/1/0001 00:00 on the calendar (no time zone involved).
  int64_t Ticks() const;
  int64_t TotalMinutes() const { return Ticks() / 600000000; }
  bool IsValid() const;

  // The culture's general date and time form, to the second ("12/23/2026 1:44:35 AM" in en-US).
  std::string ToString() const;  // in Culture::Current()
  std::string ToString(const Culture& culture) const;
  // Reads back what ToString wrote in the same culture; nothing when it is not such a text.
  static std::optional<DateTime> Parse(const std::string& text);
  static std::optional<DateTime> Parse(const std::string& text, const Culture& culture);

  // Calendar order (the daylight saving flag does not take part).
  bool operator==(const DateTime& o) const { return Ticks() == o.Ticks(); }
  std::strong_ordering operator<=>(const DateTime& o) const { return Ticks() <=> o.Ticks(); }
};

int DaysInMonth(int year, int month);

namespace Clock {
using TimePoint = std::chrono::system_clock::time_point;
// The current instant: the source's answer plus any Advance.
TimePoint UtcNow();
// Stops the clock at an instant (or at a local date and time).
void SetNowForTests(TimePoint t);
void SetNowForTests(const DateTime& local);
// Any source of instants (a scripted clock in a tool, say).
void SetSource(std::function<TimePoint()> source);
// Moves the clock on (or back, with a negative amount) by seconds.
void Advance(double seconds);
// Back to the system clock.
void Reset();
}  // namespace Clock

}  // namespace bg
