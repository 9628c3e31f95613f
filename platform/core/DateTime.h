// Date-times and time spans in the form the save files store them: a count of
// 100-nanosecond ticks since midnight, 1 January of the year 1, and a kind.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/core/IntMath.h"

namespace fw {

enum class DateKind : uint8_t {
  Unspecified = 0,
  Utc = 1,
  Local = 2,
  // Local time inside the hour that the end of daylight saving repeats.
  LocalAmbiguousDst = 3,
};

// The calendar fields of a date-time, in the proleptic Gregorian calendar
// that the tick count follows. subTicks are the ticks below the millisecond
// (0..9999), so that a conversion both ways keeps every tick.
struct CivilTime {
  int32_t year = 1;
  int32_t month = 1;  // 1..12
  int32_t day = 1;    // 1..31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  int32_t subTicks = 0;
  friend constexpr bool operator==(const CivilTime&, const CivilTime&) = default;
};

constexpr bool isLeapYear(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

constexpr int32_t daysInMonth(int64_t y, int32_t m) {
  constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Days from 1 January of the year 1 to the given date. Counted in 400-year
// eras from 1 March of the year 0, which puts the leap day at the end of each
// counted year (after H. Hinnant's days_from_civil). Valid for any year.
constexpr int64_t daysFromCivil(int64_t y, int32_t m, int32_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 306: from 1 March of year 0 to 1 January of year 1
}

// The inverse of daysFromCivil, for any day count.
constexpr CivilTime civilFromDays(int64_t days) {
  const int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  CivilTime c;
  c.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int32_t>(yoe + era * 400 + (c.month <= 2));
  return c;
}

struct TimeSpan {
  int64_t ticks = 0;

  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * 60 * TicksPerMinute;

  // NaN gives zero and out-of-range values saturate, so a damaged stored
  // amount of seconds cannot reach undefined behaviour.
  static constexpr TimeSpan fromSeconds(double s) { return TimeSpan{toLongSat(s * TicksPerSecond)}; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
  constexpr double TotalHours() const { return static_cast<double>(ticks) / (60.0 * TicksPerMinute); }
  constexpr double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
  friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
  friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
};

struct DateTime {
  int64_t ticks = 0;  // 0 .. 3'155'378'975'999'999'999 (the end of year 9999)
  DateKind kind = DateKind::Unspecified;

  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;
  // The earliest date value (1 January of the year 1, kind unspecified).
  static constexpr DateTime MinValue() { return DateTime{}; }

  // From calendar fields; throws std::out_of_range for a field outside its
  // range or a date outside the years 1 to 9999.
  static constexpr DateTime FromCivil(const CivilTime& c, DateKind kind = DateKind::Unspecified) {
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > daysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 ||
        c.second < 0 || c.second > 59 || c.millisecond < 0 || c.millisecond > 999 || c.subTicks < 0 ||
        c.subTicks >= TimeSpan::TicksPerMillisecond)
      throw std::out_of_range("date-time field out of range");
    const int64_t ticks = daysFromCivil(c.year, c.month, c.day) * TimeSpan::TicksPerDay +
                          c.hour * TimeSpan::TicksPerHour + c.minute * TimeSpan::TicksPerMinute +
                          c.second * TimeSpan::TicksPerSecond + c.millisecond * TimeSpan::TicksPerMillisecond +
                          c.subTicks;
    return DateTime{ticks, kind};
  }

  // The calendar fields. Defined for every tick count, also outside the
  // valid range that a damaged file may hold (the year then lies outside
  // 1..9999).
  constexpr CivilTime civil() const {
    int64_t days = ticks / TimeSpan::TicksPerDay;
    int64_t rest = ticks % TimeSpan::TicksPerDay;
    if (rest < 0) {
      rest += TimeSpan::TicksPerDay;
      --days;
    }
    CivilTime c = civilFromDays(days);
    c.hour = static_cast<int32_t>(rest / TimeSpan::TicksPerHour);
    c.minute = static_cast<int32_t>(rest / TimeSpan::TicksPerMinute % 60);
    c.second = static_cast<int32_t>(rest / TimeSpan::TicksPerSecond % 60);
    c.millisecond = static_cast<int32_t>(rest / TimeSpan::TicksPerMillisecond % 1000);
    c.subTicks = static_cast<int32_t>(rest % TimeSpan::TicksPerMillisecond);
    return c;
  }

  // The 8 bytes of the save format: ticks in the low 62 bits, kind in the top 2.
  constexpr uint64_t toBinary() const {
    return (static_cast<uint64_t>(ticks) & 0x3FFF'FFFF'FFFF'FFFFULL) | (static_cast<uint64_t>(kind) << 62);
  }
  static constexpr DateTime fromBinary(uint64_t raw) {
    return DateTime{static_cast<int64_t>(raw & 0x3FFF'FFFF'FFFF'FFFFULL), static_cast<DateKind>(raw >> 62)};
  }

  // Differences and comparisons use the ticks only, as the platform's
  // date type does: the kind does not take part.
  friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan{a.ticks - b.ticks}; }
  friend constexpr DateTime operator+(DateTime a, TimeSpan s) { return DateTime{a.ticks + s.ticks, a.kind}; }
  friend constexpr bool operator<(DateTime a, DateTime b) { return a.ticks < b.ticks; }
  friend constexpr bool operator>(DateTime a, DateTime b) { return a.ticks > b.ticks; }
  friend constexpr bool operator<=(DateTime a, DateTime b) { return a.ticks <= b.ticks; }
  friend constexpr bool operator>=(DateTime a, DateTime b) { return a.ticks >= b.ticks; }
  // Same value: equal ticks. identical() also compares the kind.
  friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
  constexpr bool identical(DateTime o) const { return ticks == o.ticks && kind == o.kind; }
};

}  // namespace fw
