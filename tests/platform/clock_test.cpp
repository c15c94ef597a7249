/*
 * Checks local date and time values, their text in each culture, and the replaceable clock they
 * are read from. At builds plain values that the tests turn into text, parse back, subtract or
 * feed to the clock. Time zone, locale variables, clock source, current culture and language
 * override are state outside the values, so a test sets them before the call that reads them.
 * Clock and culture tests put the real clock and the derived culture back at their end.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/culture.h"
#include "platform/device.h"
#include "platform/scoped_env.h"

namespace bg {
namespace {

using testing::ScopedEnv;

// Fills in only the six calendar fields; fraction and isDst keep their defaults, so the value does
// not say which pass of a repeated hour is meant.
DateTime At(int y, int mo, int d, int h, int mi, int s) {
  DateTime t;
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
  return t;
}

TEST(DateTimeTest, GeneralFormPerCultureReadsBackExactly) {
  struct Case {
    const char* culture;
    DateTime time;
    const char* text;
  };
  // The rows cover the edges of the twelve-hour clock: 0:05 is written 12:05 AM, 12:30 stays 12:30
  // PM and 23:59 becomes 11:59 PM. They also fix zero padding, which differs even between
  // day-first cultures: hour 1 is "01" in de-DE and "1" in ru-RU. In zh-TW the half-day mark
  // stands before the time, so 15 becomes 03 after it.
  const Case cases[] = {
      {"en-US", At(2026, 12, 23, 1, 44, 35), "12/23/2026 1:44:35 AM"},
      {"en-US", At(2026, 7, 4, 0, 5, 0), "7/4/2026 12:05:00 AM"},
      {"en-US", At(2026, 7, 4, 12, 30, 9), "7/4/2026 12:30:09 PM"},
      {"en-US", At(2026, 7, 4, 23, 59, 59), "7/4/2026 11:59:59 PM"},
      {"ru-RU", At(2026, 12, 23, 1, 44, 35), "23.12.2026 1:44:35"},
      {"de-DE", At(2026, 12, 23, 1, 44, 35), "23.12.2026 01:44:35"},
      {"es-ES", At(2026, 12, 23, 1, 44, 35), "23/12/2026 1:44:35"},
      {"en-GB", At(2024, 2, 29, 18, 0, 1), "29/02/2024 18:00:01"},
      {"ja-JP", At(2026, 3, 5, 9, 8, 7), "2026/03/05 9:08:07"},
      {"fi-FI", At(2026, 3, 5, 9, 8, 7), "5.3.2026 9.08.07"},
      {"zh-TW", At(2026, 3, 5, 15, 8, 7), "2026/3/5 \u4e0b\u5348 03:08:07"},
      {"es-MX", At(2026, 3, 5, 0, 8, 7), "05/03/2026 12:08:07 a. m."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culture);
    Culture culture = Culture::ForName(c.culture);
    EXPECT_EQ(culture.name, c.culture);
    EXPECT_EQ(c.time.ToString(culture), c.text);
    auto back = DateTime::Parse(c.text, culture);
    // Must stop the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.time);
  }
}

TEST(DateTimeTest, ZeroValueHasItsOwnText) {
  Culture us = Culture::ForName("en-US");
  EXPECT_EQ(DateTime::MinValue().ToString(us), "1/1/0001 12:00:00 AM");
  EXPECT_EQ(DateTime::Parse("1/1/0001 12:00:00 AM", us), DateTime::MinValue());
  EXPECT_EQ(DateTime::MinValue().ToString(Culture::ForName("de-DE")), "01.01.0001 00:00:00");
  // Ticks count from midnight on 1/1/0001 in units of 100 nanoseconds, so the zero value gives 0
  // and 1970 gives 719162 days * 864000000000.
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
  EXPECT_EQ(At(1970, 1, 1, 0, 0, 0).Ticks(), 621355968000000000);
  // 739616 days lie before 1 January 2026; times 1440 that is 1065047040, and the one minute past
  // midnight makes 1065047041.
  EXPECT_EQ(At(2026, 1, 1, 0, 1, 0).TotalMinutes(), 1065047041);
}

TEST(DateTimeTest, ParseRefusesWhatItDidNotWrite) {
  Culture us = Culture::ForName("en-US");
  // Each text breaks one rule: month 13, 29 February outside a leap year, hours 13 and 0 on a
  // twelve-hour clock, a missing AM, second 60, trailing text, a two-digit year, another culture's
  // form.
  for (const char* bad : {"", "garbage", "13/1/2026 1:00:00 AM", "2/29/2026 1:00:00 AM", "2/28/2026 13:00:00 PM",
                          "2/28/2026 0:00:00 AM", "2/28/2026 1:00:00", "2/28/2026 1:00:60 AM", "2/28/2026 1:00:00 AM x",
                          "2/28/26 1:00:00 AM", "23.12.2026 1:44:35"}) {
    EXPECT_FALSE(DateTime::Parse(bad, us).has_value()) << bad;
  }
  EXPECT_TRUE(DateTime::Parse("  2/28/2026 1:00:00 pm ", us).has_value());  // spaces and case forgiven
}

TEST(DateTimeTest, EveryCultureRoundTripsItsOwnText) {
  for (const char* name : {"en-US", "en-GB", "en-AU", "ru-RU", "uk-UA", "de-DE", "es-ES", "es-MX", "fr-FR", "fr-CA",
                           "it-IT", "pl-PL", "cs-CZ", "sk-SK", "pt-BR", "nl-NL", "sv-SE", "da-DK", "nb-NO", "fi-FI",
                           "hu-HU", "el-GR", "tr-TR", "ja-JP", "zh-CN", "zh-TW", "ko-KR", "vi-VN"}) {
    Culture culture = Culture::ForName(name);
    // Midnight, noon, a late hour with one-digit minutes and the year 1 are where padding and
    // half-day marks go wrong. All are whole seconds, because the text has no place for a
    // fraction.
    for (DateTime t :
         {At(2026, 1, 2, 0, 0, 0), At(2026, 11, 30, 12, 0, 0), At(2031, 10, 9, 23, 7, 5), DateTime::MinValue()}) {
      auto back = DateTime::Parse(t.ToString(culture), culture);
      ASSERT_TRUE(back.has_value()) << name << " " << t.ToString(culture);
      EXPECT_EQ(*back, t) << name;
    }
  }
}

TEST(DateTimeTest, SubtractionCountsRealSecondsAcrossDaylightSaving) {
  ScopedEnv env;
  // The zone must be set before the first conversion, as the expected differences hold only under
  // Berlin's rules.
  env.Set("TZ", "Europe/Berlin");
  // Clocks go forward at 2:00 on 29 March 2026 and back at 3:00 on 25 October 2026.
  EXPECT_DOUBLE_EQ(At(2026, 3, 29, 3, 30, 0) - At(2026, 3, 29, 1, 30, 0), 3600.0);
  // The wall clock moves two hours from 1:30 to 3:30, but the hour from 2:00 to 3:00 runs twice,
  // so three real hours pass.
  EXPECT_DOUBLE_EQ(At(2026, 10, 25, 3, 30, 0) - At(2026, 10, 25, 1, 30, 0), 3 * 3600.0);
  EXPECT_DOUBLE_EQ(At(2026, 3, 1, 0, 0, 0) - At(2026, 2, 28, 23, 59, 50), 10.0);
  EXPECT_DOUBLE_EQ(At(2026, 1, 1, 0, 0, 0) - At(2026, 1, 1, 0, 10, 0), -600.0);

  DateTime before = At(2026, 3, 29, 1, 30, 0);
  // One real hour after 1:30 skips the missing hour and lands on 3:30 in summer time.
  DateTime after = before.AddSeconds(3600);
  EXPECT_EQ(after, At(2026, 3, 29, 3, 30, 0));
  EXPECT_EQ(after.isDst, 1);

  // The hour that happens twice: a time read from the clock remembers which one it was.
  DateTime first = DateTime::FromTimePoint(At(2026, 10, 25, 0, 30, 0).ToTimePoint() + std::chrono::hours(2));
  // Both values read 2:30. The first is 0:30 plus two real hours, still in summer time; the second
  // is an hour later, in winter time. Only the remembered isDst can keep their difference from
  // being zero.
  DateTime second = first.AddSeconds(3600);
  EXPECT_EQ(first.hour, 2);
  EXPECT_EQ(second.hour, 2);
  EXPECT_DOUBLE_EQ(second - first, 3600.0);
}

TEST(ClockTest, TestsCanStopAndMoveTheClock) {
  ScopedEnv env;
  env.Set("TZ", "America/New_York");
  Clock::SetNowForTests(At(2026, 12, 31, 23, 55, 0));
  EXPECT_EQ(DateTime::Now(), At(2026, 12, 31, 23, 55, 0));
  DateTime exit = DateTime::Now();
  // 600.25 seconds after 23:55:00 is 0:05:00.25 in the next year, so minute, year and fraction all
  // have to carry.
  Clock::Advance(10 * 60 + 0.25);
  DateTime now = DateTime::Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.minute, 5);
  EXPECT_NEAR(now.fraction, 0.25, 1e-6);
  EXPECT_NEAR(now - exit, 600.25, 1e-6);

  // A source function replaces the stopped time, and UtcNow returns just what it gives.
  Clock::SetSource([] { return std::chrono::system_clock::from_time_t(0); });
  EXPECT_EQ(Clock::UtcNow(), std::chrono::system_clock::from_time_t(0));
  Clock::Reset();
  auto real = std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(Clock::UtcNow() - real), std::chrono::seconds(5));
}

TEST(CultureTest, ChosenFromTheDeviceOrItsLanguageOverride) {
  ScopedEnv env;
  env.Set("LC_ALL", std::nullopt).Set("LC_TIME", "ru_RU.UTF-8").Set("LANG", "en_US.UTF-8");
  // Drops any culture fixed earlier, so that Current follows the variables set above.
  Culture::ResetCurrent();
  EXPECT_EQ(Culture::Current().name, "ru-RU");
  EXPECT_EQ(At(2026, 12, 23, 1, 44, 35).ToString(), "23.12.2026 1:44:35");

  // The plain "C" locale names no culture, and en-US is the fallback.
  env.Set("LC_TIME", "C");
  EXPECT_EQ(Culture::Current().name, "en-US");
  env.Set("LC_TIME", std::nullopt).Set("LANG", "pt_PT.UTF-8");
  EXPECT_EQ(Culture::Current().name, "pt-PT");
  env.Set("LANG", "de_LU.UTF-8");  // no entry of its own: the language's usual one
  EXPECT_EQ(Culture::Current().name, "de-DE");
  env.Set("LANG", "xx_YY");
  EXPECT_EQ(Culture::Current().name, "en-US");

  // The override goes ahead of the locale: LANG is still the unknown xx_YY here, yet the culture
  // is German.
  Device::SetSystemLanguageOverride("German");
  EXPECT_EQ(Culture::Current().name, "de-DE");
  Device::SetSystemLanguageOverride("ChineseTraditional");
  EXPECT_EQ(Culture::Current().name, "zh-TW");
  Device::SetSystemLanguageOverride("");

  // A culture set by hand is what Parse uses when none is passed. It has to be reset afterwards,
  // or later tests would read dates the Spanish way.
  Culture::SetCurrent(Culture::ForName("es-ES"));
  EXPECT_EQ(DateTime::Parse("23/12/2026 1:44:35"), At(2026, 12, 23, 1, 44, 35));
  Culture::ResetCurrent();
}

}  // namespace
}  // namespace bg
