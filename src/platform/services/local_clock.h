// SPDX-License-Identifier: MIT
#pragma once
// The device's local wall clock as 100 ns ticks counted from 0001-01-01 00:00:00.
//
// This is the format of the daily level's stored moment, so it must stay
// exactly this: proleptic Gregorian calendar, local time including any
// daylight-saving offset, no leap seconds.
#include <cstdint>
#include <ctime>

namespace sky {

/// Ticks in one second (each tick is 100 ns).
inline constexpr std::uint64_t ticksPerSecond = 10'000'000;

/// Now, in local time, as ticks since midnight of 1 January of year 1.
std::uint64_t localClockTicks();

/// Ticks of a local civil date and time (month 1..12, day 1..31); for tests and fixed moments.
std::uint64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second);

/// Ticks of an instant given as Unix time, shifted into the current local time zone.
std::uint64_t localTicksAt(std::time_t unixSeconds, std::uint32_t nanoseconds);

}  // namespace sky
