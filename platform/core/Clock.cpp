#include "platform/core/Clock.h"

#include <algorithm>
#include <ctime>

#include "platform/core/NumberText.h"

namespace fw {
namespace {

DateTime clamped(int64_t ticks, DateKind kind) {
  return DateTime{std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks), kind};
}

// POSIX seconds a day beyond either end of the date range still convert
// without overflow (no local offset reaches a day); the ticks are clamped
// after.
int64_t boundedSeconds(int64_t s) {
  constexpr int64_t first = -UnixEpochTicks / TimeSpan::TicksPerSecond - 86400;
  constexpr int64_t last = (DateTime::MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond + 86400;
  return std::clamp(s, first, last);
}

// The local offset from universal time at a POSIX second, in seconds, and
// whether daylight saving is in effect then.
struct LocalInfo {
  std::tm fields;
  long offset;
};

LocalInfo localAt(time_t t) {
  LocalInfo info{};
  localtime_r(&t, &info.fields);
  info.offset = info.fields.tm_gmtoff;
  return info;
}

// Whether the wall time of second t comes back later, because the clock is
// set back after it: t is then in the first pass of a repeated hour. The
// offset half a day later is the one after any such change (zones change at
// most twice a year), and the wall time repeats when the instant that shows
// it under that later offset really has that offset.
bool wallTimeRepeatsLater(time_t t, long offset) {
  const long later = localAt(t + 12 * 3600).offset;
  if (later >= offset) return false;
  return localAt(t + (offset - later)).offset == later;
}

}  // namespace

DateTime localFromPosix(int64_t seconds, int32_t nanoseconds) {
  const auto t = static_cast<time_t>(boundedSeconds(seconds));
  const LocalInfo info = localAt(t);
  const std::tm& f = info.fields;
  const int64_t days = daysFromCivil(int64_t{f.tm_year} + 1900, f.tm_mon + 1, f.tm_mday);
  // A leap second (tm_sec 60) never comes from POSIX time; min() keeps the
  // tick count inside its day regardless.
  const int64_t ticks = days * TimeSpan::TicksPerDay + f.tm_hour * TimeSpan::TicksPerHour +
                        f.tm_min * TimeSpan::TicksPerMinute + std::min(f.tm_sec, 59) * TimeSpan::TicksPerSecond +
                        nanoseconds / 100;
  const bool firstPass = f.tm_isdst > 0 && wallTimeRepeatsLater(t, info.offset);
  return clamped(ticks, firstPass ? DateKind::LocalAmbiguousDst : DateKind::Local);
}

DateTime utcFromPosix(int64_t seconds, int32_t nanoseconds) {
  return clamped(UnixEpochTicks + boundedSeconds(seconds) * TimeSpan::TicksPerSecond + nanoseconds / 100,
                 DateKind::Utc);
}

DateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return localFromPosix(ts.tv_sec, static_cast<int32_t>(ts.tv_nsec));
}

DateTime SystemClock::UtcNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return utcFromPosix(ts.tv_sec, static_cast<int32_t>(ts.tv_nsec));
}

std::string generalDateTime(DateTime d) {
  const CivilTime c = d.civil();
  std::string s;
  s.reserve(19);
  s += pad2(c.month);
  s += '/';
  s += pad2(c.day);
  s += '/';
  s += padInt(c.year, 4);
  s += ' ';
  s += pad2(c.hour);
  s += ':';
  s += pad2(c.minute);
  s += ':';
  s += pad2(c.second);
  return s;
}

}  // namespace fw
