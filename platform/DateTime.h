// Date-times and time spans in the form the save files store them: a count of
// 100-nanosecond ticks since midnight, 1 January of the year 1, and a kind.
#pragma once

#include <cstdint>

namespace fw {

enum class DateKind : uint8_t {
  Unspecified = 0,
  Utc = 1,
  Local = 2,
  // Local time inside the hour that the end of daylight saving repeats.
  LocalAmbiguousDst = 3,
};

struct TimeSpan {
  int64_t ticks = 0;

  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerDay = 24 * 60 * TicksPerMinute;

  static constexpr TimeSpan fromSeconds(double s) { return TimeSpan{static_cast<int64_t>(s * TicksPerSecond)}; }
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
