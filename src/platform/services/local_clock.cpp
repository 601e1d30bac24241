// SPDX-License-Identifier: MIT
#include "platform/services/local_clock.h"

namespace sky {
namespace {

constexpr std::int64_t secondsPerDay = 86'400;
constexpr std::int64_t nanosecondsPerTick = 100;

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(y - era * 400);
  const unsigned dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// 0001-01-01 is this many days before the Unix epoch.
constexpr std::int64_t epochDaysFromYearOne = -daysFromCivil(1, 1, 1);
static_assert(epochDaysFromYearOne == 719162);

std::uint64_t ticksFromLocalSeconds(std::int64_t localSecondsSinceUnixEpoch, std::uint32_t nanos) {
  const std::int64_t seconds = localSecondsSinceUnixEpoch + epochDaysFromYearOne * secondsPerDay;
  if (seconds < 0) return 0;  // before year 1: no clock is set that far back
  return static_cast<std::uint64_t>(seconds) * ticksPerSecond + nanos / nanosecondsPerTick;
}

}  // namespace

std::uint64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t days =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return ticksFromLocalSeconds(days * secondsPerDay + hour * 3600 + minute * 60 + second, 0);
}

std::uint64_t localTicksAt(std::time_t unixSeconds, std::uint32_t nanoseconds) {
  std::tm local{};
  localtime_r(&unixSeconds, &local);
  // tm_gmtoff already includes the daylight-saving shift in force at that instant.
  return ticksFromLocalSeconds(static_cast<std::int64_t>(unixSeconds) + local.tm_gmtoff, nanoseconds);
}

std::uint64_t localClockTicks() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return localTicksAt(now.tv_sec, static_cast<std::uint32_t>(now.tv_nsec));
}

}  // namespace sky
