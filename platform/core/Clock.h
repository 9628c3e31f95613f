// The device clock, injected through Platform so that tests set the time.
//
// Now() is local wall-clock time in ticks (kind Local), the form the save
// files store. In the hour that the end of daylight saving repeats, the first
// pass (still on daylight time) has kind LocalAmbiguousDst and the second pass
// (standard time) plain Local: the kind tells the two equal wall times apart,
// as the platform's own date type does. Local time comes from localtime_r and
// the TZ setting of the process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"

namespace fw {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  virtual DateTime UtcNow() = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime Now() override;
  DateTime UtcNow() override;
};

// A clock that moves only when told. UtcNow() is Now() less a fixed offset.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(DateTime now = DateTime::FromCivil({.year = 2024, .month = 1, .day = 1}, DateKind::Local),
                       TimeSpan utcOffset = {})
      : now_(now), utcOffset_(utcOffset) {}

  DateTime Now() override { return now_; }
  DateTime UtcNow() override { return DateTime{now_.ticks - utcOffset_.ticks, DateKind::Utc}; }

  void set(DateTime now) { now_ = now; }
  void advance(TimeSpan span) { now_ = now_ + span; }

 private:
  DateTime now_;
  TimeSpan utcOffset_;
};

// Ticks of 1970-01-01 00:00, the start of POSIX time.
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

// The local date-time of a POSIX time (seconds and nanoseconds since 1970 in
// universal time), with the kind described above. Clamped to the range of the
// date type.
DateTime localFromPosix(int64_t seconds, int32_t nanoseconds = 0);
DateTime utcFromPosix(int64_t seconds, int32_t nanoseconds = 0);

// The general date-and-time text, in the invariant form
// "MM/dd/yyyy HH:mm:ss" (24-hour clock, no fraction of a second).
std::string generalDateTime(DateTime d);

}  // namespace fw
