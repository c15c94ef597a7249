/*
 * Converts between instants and local calendar fields, and supplies the current instant from a
 * replaceable source plus an offset. Now reads Clock::UtcNow and breaks it down with the time zone
 * rules; differences and AddSeconds go back through real instants, whereas Ticks works on the
 * calendar fields alone. Text conversion is left to Culture. The source and offset are shared by
 * the whole process, so a test that changes them affects later readers until Reset.
 */
#include "platform/clock.h"

#include <cmath>
#include <ctime>

#include "platform/culture.h"

namespace bg {
namespace {
using Sys = std::chrono::system_clock;

// An empty function means the system clock.
std::function<Clock::TimePoint()>& Source() {
  static std::function<Clock::TimePoint()> source;
  return source;
}
Sys::duration& Offset() {
  static Sys::duration offset{};
  return offset;
}

// Days from 1/1/1970 to a Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, which puts the leap day at the end of the year. For 1/1/1970, y
  // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Shifts the day count to start at 1/1/0001, for which DaysFromCivil returns -719162, so MinValue
// has 0 ticks.
constexpr int64_t kDaysFromYear1To1970 = 719162;
constexpr int64_t kTicksPerSecond = 10000000;

std::tm ToTm(const DateTime& t, int isDst) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = isDst;
  return tm;
}

// mktime rewrites its argument into normal form. A difference from the requested fields shows that
// it moved the time, as it does by an hour when a summer date carries the winter flag.
bool SameWallClock(const std::tm& a, const DateTime& t) {
  return a.tm_year == t.year - 1900 && a.tm_mon == t.month - 1 && a.tm_mday == t.day && a.tm_hour == t.hour &&
         a.tm_min == t.minute && a.tm_sec == t.second;
}

// The instant (whole seconds) of a local wall-clock time. mktime consults the time zone rules,
// so the offset in force on that date is the one applied.
std::time_t LocalToTimeT(const DateTime& t) {
  std::tm tm = ToTm(t, t.isDst);
  std::time_t r = std::mktime(&tm);
  if (t.isDst >= 0 && !SameWallClock(tm, t)) {
    // The flag does not fit this date (the fields were changed after it was read): let the rules decide.
    tm = ToTm(t, -1);
    r = std::mktime(&tm);
  }
  return r;
}
}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Century years are leap years only when divisible by 400: 2000 has a 29 February, 1900 does
  // not.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

DateTime DateTime::Now() { return FromTimePoint(Clock::UtcNow()); }

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point t) {
  // floor rounds towards the past, which keeps the fraction in [0, 1) before 1970 too: -0.25 s
  // becomes second -1 with fraction 0.75.
  auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch());
  std::time_t tt = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.fraction = std::chrono::duration<double>(t.time_since_epoch() - secs).count();
  d.isDst = tm.tm_isdst > 0 ? 1 : 0;
  return d;
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
  auto whole = Sys::from_time_t(LocalToTimeT(*this));
  return whole + std::chrono::duration_cast<Sys::duration>(std::chrono::duration<double>(fraction));
}

double DateTime::operator-(const DateTime& other) const {
  // Whole seconds are subtracted as integers and the fractions added afterwards, so the large
  // second counts do not cost the fraction its precision.
  const int64_t whole = static_cast<int64_t>(LocalToTimeT(*this)) - static_cast<int64_t>(LocalToTimeT(other));
  return static_cast<double>(whole) + (fraction - other.fraction);
}

DateTime DateTime::AddSeconds(double seconds) const {
  // Going through an instant normalises the fields and reads the daylight saving flag afresh for
  // the new date.
  return FromTimePoint(ToTimePoint() +
                       std::chrono::duration_cast<Sys::duration>(std::chrono::duration<double>(seconds)));
}

int64_t DateTime::Ticks() const {
  const int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysFromYear1To1970;
  const int64_t secs = days * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  // Rounds down to a whole tick: a fraction of 0.25 adds 2500000.
  return secs * kTicksPerSecond + static_cast<int64_t>(std::floor(fraction * kTicksPerSecond));
}

bool DateTime::IsValid() const {
  // The month is tested before the day because DaysInMonth returns 0 for a month out of range.
  // Second 60 is refused.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && fraction >= 0 &&
         fraction < 1;
}

std::string DateTime::ToString() const { return Culture::Current().Format(*this); }
std::string DateTime::ToString(const Culture& culture) const { return culture.Format(*this); }
std::optional<DateTime> DateTime::Parse(const std::string& text) { return Culture::Current().Parse(text); }
std::optional<DateTime> DateTime::Parse(const std::string& text, const Culture& culture) { return culture.Parse(text); }

namespace Clock {
TimePoint UtcNow() {
  auto& source = Source();
  // The offset applies to the system clock and to a replaced source alike, so Advance works with
  // either.
  return (source ? source() : Sys::now()) + Offset();
}
void SetNowForTests(TimePoint t) {
  Source() = [t] { return t; };
  // Dropping earlier advances makes UtcNow return exactly t until the next Advance.
  Offset() = {};
}
void SetNowForTests(const DateTime& local) { SetNowForTests(local.ToTimePoint()); }
void SetSource(std::function<TimePoint()> source) {
  Source() = std::move(source);
  Offset() = {};
}
void Advance(double seconds) {
  // Calls add up: Advance(5) followed by Advance(-2) leaves the clock 3 seconds ahead.
  Offset() += std::chrono::duration_cast<Sys::duration>(std::chrono::duration<double>(seconds));
}
void Reset() {
  Source() = nullptr;
  Offset() = {};
}
}  // namespace Clock

}  // namespace bg
