/*
 * Checks the conversions between tick counts, calendar fields, text and local time, and the manual
 * and system clocks built on them. A tick is 100 nanoseconds, counted from the start of year 1,
 * and a DateTime carries a kind beside its ticks. Plain equality ignores that kind while identical
 * compares it, which is how the tests tell the two passes of a repeated hour apart. The LocalZone
 * tests set the time zone of the whole process through TZ and restore it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/Clock.h"

namespace fw {
namespace {

constexpr DateTime at(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0,
                      DateKind kind = DateKind::Unspecified) {
  return DateTime::FromCivil({.year = y, .month = mo, .day = d, .hour = h, .minute = mi, .second = s}, kind);
}

TEST(Clock, CivilFieldsMatchTheTickCount) {
  // Checked at compile time, which also requires FromCivil to stay usable in constant expressions.
  static_assert(at(1, 1, 1).ticks == 0);
  struct Case {
    CivilTime civil;
    int64_t ticks;
  };
  // Noon on 29 February 2000 is 31 + 28 = 59 whole days and 12 hours after New Year. The 1900 row
  // lies just past a February without a leap day, and the last row is the final tick of the range.
  const Case cases[] = {
      {{.year = 1970, .month = 1, .day = 1}, UnixEpochTicks},
      {{.year = 2000, .month = 1, .day = 1}, 630'822'816'000'000'000},
      {{.year = 2000, .month = 2, .day = 29, .hour = 12},
       630'822'816'000'000'000 + (59 * 24 + 12) * TimeSpan::TicksPerHour},
      {{.year = 1900, .month = 3, .day = 1}, 599'317'056'000'000'000},
      {{.year = 9999,
        .month = 12,
        .day = 31,
        .hour = 23,
        .minute = 59,
        .second = 59,
        .millisecond = 999,
        .subTicks = 9999},
       DateTime::MaxTicks},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::FromCivil(c.civil).ticks, c.ticks) << c.civil.year;
    EXPECT_EQ(DateTime{c.ticks}.civil(), c.civil) << c.civil.year;
  }
  // 1234567 ticks are 123 whole milliseconds of 10,000 ticks each, with 4567 ticks left over.
  const CivilTime leap = DateTime{at(2024, 2, 29, 23, 59, 59).ticks + 1234567}.civil();
  EXPECT_EQ(leap.millisecond, 123);
  EXPECT_EQ(leap.subTicks, 4567);
  EXPECT_EQ((at(2024, 3, 1) - at(2024, 2, 28)).TotalDays(), 2);  // leap year
  EXPECT_EQ((at(2023, 3, 1) - at(2023, 2, 28)).TotalDays(), 1);
  EXPECT_EQ((at(2100, 3, 1) - at(2100, 2, 28)).TotalDays(), 1);   // a century is not
  EXPECT_EQ((at(2001, 1, 1) - at(2000, 1, 1)).TotalDays(), 366);  // but every fourth one is
}

TEST(Clock, EveryDayOfTheRangeConvertsBothWays) {
  // The division drops the last day's time, leaving the index of 31 December 9999 when day 0 is 1
  // January of year 1.
  const int64_t lastDay = DateTime::MaxTicks / TimeSpan::TicksPerDay;
  CivilTime prev = civilFromDays(0);
  ASSERT_EQ(prev, (CivilTime{.year = 1, .month = 1, .day = 1}));
  for (int64_t day = 1; day <= lastDay; ++day) {
    const CivilTime c = civilFromDays(day);
    // An assertion rather than an expectation, so an error stops at its first day instead of being
    // reported for millions.
    ASSERT_EQ(daysFromCivil(c.year, c.month, c.day), day);
    // The round trip alone would miss a mistake shared by both functions. Each date must therefore
    // also follow the previous one as the next day, the first of the next month or a new year.
    const bool nextDay = c.year == prev.year && c.month == prev.month && c.day == prev.day + 1;
    const bool nextMonth = c.year == prev.year && c.month == prev.month + 1 && c.day == 1 &&
                           prev.day == daysInMonth(prev.year, prev.month);
    const bool nextYear = c.year == prev.year + 1 && c.month == 1 && c.day == 1 && prev.month == 12 && prev.day == 31;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << c.year << "-" << c.month << "-" << c.day;
    prev = c;
  }
  EXPECT_EQ(prev, (CivilTime{.year = 9999, .month = 12, .day = 31}));
}

TEST(Clock, BadFieldsAreRefusedAndBadTicksStillConvert) {
  // Each entry sets a bad value and leaves the fields it does not name at their defaults. The two
  // 29 February rows have valid numbers but fall in years that are not leap years.
  const CivilTime bad[] = {
      {.year = 2023, .month = 2, .day = 29},
      {.year = 1900, .month = 2, .day = 29},
      {.year = 0},
      {.year = 10000},
      {.month = 13},
      {.day = 32},
      {.hour = 24},
      {.second = 60},
      {.millisecond = 1000},
      {.subTicks = -1},
  };
  for (const CivilTime& c : bad) EXPECT_THROW(DateTime::FromCivil(c), std::out_of_range);
  // A damaged file can hold ticks outside the range; they still give fields.
  EXPECT_EQ(DateTime{-1}.civil(), (CivilTime{.year = 0,
                                             .month = 12,
                                             .day = 31,
                                             .hour = 23,
                                             .minute = 59,
                                             .second = 59,
                                             .millisecond = 999,
                                             .subTicks = 9999}));
  // One tick past the end rolls over into year 10000, which FromCivil itself would refuse.
  EXPECT_EQ(DateTime{DateTime::MaxTicks + 1}.civil().year, 10000);
}

TEST(Clock, GeneralText) {
  EXPECT_EQ(generalDateTime(at(2024, 2, 29, 13, 5, 9)), "02/29/2024 13:05:09");
  EXPECT_EQ(generalDateTime(DateTime::MinValue()), "01/01/0001 00:00:00");
  // The text drops fractions instead of rounding, or the last tick would show a year beyond the
  // range.
  EXPECT_EQ(generalDateTime(DateTime{DateTime::MaxTicks}), "12/31/9999 23:59:59");
}

TEST(Clock, ManualClockMovesWhenTold) {
  // The second argument is the local zone's lead over universal time, here one hour. 45 seconds
  // after 23:59:30 is 00:00:15 in the new year, while universal time is still 23:00:15 in the old
  // one.
  ManualClock clock(at(2024, 12, 31, 23, 59, 30, DateKind::Local), TimeSpan{TimeSpan::TicksPerHour});
  clock.advance(TimeSpan{45 * TimeSpan::TicksPerSecond});
  EXPECT_TRUE(clock.Now().identical(at(2025, 1, 1, 0, 0, 15, DateKind::Local)));
  EXPECT_TRUE(clock.UtcNow().identical(at(2024, 12, 31, 23, 0, 15, DateKind::Utc)));
  clock.set(at(2024, 10, 27, 2, 30, 0, DateKind::LocalAmbiguousDst));
  EXPECT_EQ(clock.Now().kind, DateKind::LocalAmbiguousDst);
}

TEST(Clock, SystemClockGivesLocalTime) {
  SystemClock clock;
  const DateTime local = clock.Now();
  const DateTime utc = clock.UtcNow();
  EXPECT_TRUE(local.kind == DateKind::Local || local.kind == DateKind::LocalAmbiguousDst);
  EXPECT_EQ(utc.kind, DateKind::Utc);
  EXPECT_GT(utc, at(2020, 1, 1));
  // No zone is more than 14 hours from universal time.
  EXPECT_LT(std::abs((local - utc).TotalHours()), 14.01);
}

// Runs each case under a fixed zone and puts the process's zone back after.
class LocalZone : public ::testing::Test {
 protected:
  void use(const char* tz) {
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; changing the variable alone need not affect later
    // conversions.
    tzset();
  }
  void TearDown() override {
    // A zone that was not set at all is removed again, because an empty TZ is not the same as a
    // missing one.
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // The local date-time of a universal one.
  static DateTime local(DateTime utc) {
    // Splits the ticks into whole seconds since 1970 and nanoseconds, at 100 for each tick. The
    // remainder would be negative before 1970, so the times passed in here are later.
    return localFromPosix((utc.ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond,
                          static_cast<int32_t>((utc.ticks - UnixEpochTicks) % TimeSpan::TicksPerSecond * 100));
  }

 private:
  // Read while the fixture is being built, before use() changes the variable. It is copied because
  // setenv may invalidate the pointer that getenv returned.
  std::optional<std::string> saved_ = getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

// The Central European rule, written out so that no zone database is needed.
constexpr const char* Berlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST_F(LocalZone, RepeatedHourAtTheEndOfDaylightSaving) {
  // In this notation CET-1 means one hour ahead of universal time, as the sign is reversed. Summer
  // time runs from the last Sunday of March, at the default 02:00, to the last Sunday of October
  // at 03:00.
  use(Berlin);
  constexpr DateKind L = DateKind::Local, A = DateKind::LocalAmbiguousDst;
  struct Case {
    DateTime utc;
    DateTime local;
  };
  // On 27 October 2024 the clock goes from 03:00 summer time back to 02:00.
  const Case cases[] = {
      {at(2024, 10, 26, 23, 59, 59), at(2024, 10, 27, 1, 59, 59, L)},
      {at(2024, 10, 27, 0, 0, 0), at(2024, 10, 27, 2, 0, 0, A)},  // first pass, still summer time
      {at(2024, 10, 27, 0, 30, 0), at(2024, 10, 27, 2, 30, 0, A)},
      {at(2024, 10, 27, 0, 59, 59), at(2024, 10, 27, 2, 59, 59, A)},
      {at(2024, 10, 27, 1, 0, 0), at(2024, 10, 27, 2, 0, 0, L)},  // second pass, standard time
      {at(2024, 10, 27, 1, 30, 0), at(2024, 10, 27, 2, 30, 0, L)},
      {at(2024, 10, 27, 2, 0, 0), at(2024, 10, 27, 3, 0, 0, L)},
      // On 31 March 2024 the hour from 02:00 is skipped.
      {at(2024, 3, 31, 0, 59, 59), at(2024, 3, 31, 1, 59, 59, L)},
      {at(2024, 3, 31, 1, 0, 0), at(2024, 3, 31, 3, 0, 0, L)},
      // Summer, winter, a leap day and a new year.
      {at(2024, 7, 1, 12, 0, 0), at(2024, 7, 1, 14, 0, 0, L)},
      {at(2024, 2, 29, 23, 30, 0), at(2024, 3, 1, 0, 30, 0, L)},
      {at(2023, 12, 31, 23, 30, 0), at(2024, 1, 1, 0, 30, 0, L)},
  };
  // Compared with identical, since in the repeated hour the kind is all that separates the first
  // pass from the second.
  for (const Case& c : cases)
    EXPECT_TRUE(local(c.utc).identical(c.local)) << generalDateTime(c.utc) << " gives " << generalDateTime(local(c.utc))
                                                 << " kind " << static_cast<int>(local(c.utc).kind);
  // The two passes show the same wall time.
  EXPECT_EQ(local(at(2024, 10, 27, 0, 30)), local(at(2024, 10, 27, 1, 30)));
}

TEST_F(LocalZone, ZoneDatabaseAgreesWhereInstalled) {
  use("Europe/Berlin");
  // Without zone data the name falls back to universal time and noon stays 12 instead of 14, so
  // the test is skipped rather than failed.
  if (local(at(2024, 7, 1, 12)).civil().hour != 14) GTEST_SKIP() << "no zone database";
  EXPECT_TRUE(local(at(2024, 10, 27, 0, 30)).identical(at(2024, 10, 27, 2, 30, 0, DateKind::LocalAmbiguousDst)));
  EXPECT_TRUE(local(at(2024, 10, 27, 1, 30)).identical(at(2024, 10, 27, 2, 30, 0, DateKind::Local)));
}

TEST_F(LocalZone, FractionsAndTheEndsOfTheRange) {
  // A zone with no offset, so local ticks can be compared directly with universal ones.
  use("UTC0");
  // 123,456,789 ns / 100 gives 1,234,567 ticks; the last 89 ns are dropped.
  EXPECT_EQ(localFromPosix(0, 123'456'789).ticks, UnixEpochTicks + 1'234'567);
  EXPECT_TRUE(utcFromPosix(0).identical(DateTime{UnixEpochTicks, DateKind::Utc}));
  // Seconds this extreme would overflow when multiplied into ticks, so they have to be limited to
  // the range first: the lowest gives tick 0, the highest MaxTicks.
  EXPECT_EQ(localFromPosix(std::numeric_limits<int64_t>::min()).ticks, 0);
  EXPECT_EQ(localFromPosix(std::numeric_limits<int64_t>::max()).ticks, DateTime::MaxTicks);
  EXPECT_EQ(utcFromPosix(std::numeric_limits<int64_t>::max()).ticks, DateTime::MaxTicks);
}

}  // namespace
}  // namespace fw
