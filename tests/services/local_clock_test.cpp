// SPDX-License-Identifier: MIT
// The local clock in 100 ns ticks since 0001-01-01.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/services/local_clock.h"

namespace sky {
namespace {

// Checks ticksFromCivil against fixed values first, because the later time zone cases use it to
// build their expected results. Those cases convert fixed instants with localTicksAt, and the last
// test brackets localClockTicks between two such conversions. The zone is process-wide state, so a
// TimeZone object has to stay alive while a conversion runs.
TEST(LocalClock, CivilDatesGiveKnownTicks) {
  struct Case {
    int y, mon, d, h, mi, s;
    // For example, 0001-12-31 00:00:01 is 364 days and one second after the start: 31449601 s
    // times 10'000'000 gives 314496010000000.
    std::uint64_t ticks;  // reference values from an independent calendar library
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},
      {1, 12, 31, 0, 0, 1, 314496010000000},
      {1600, 3, 1, 0, 0, 0, 504646848000000000},
      {1970, 1, 1, 0, 0, 0, 621355968000000000},
      {2000, 1, 1, 0, 0, 0, 630822816000000000},
      {2000, 2, 29, 12, 30, 15, 630874242150000000},
      {2024, 12, 31, 23, 59, 59, 638712863990000000},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ticksFromCivil(c.y, c.mon, c.d, c.h, c.mi, c.s), c.ticks) << c.y << "-" << c.mon << "-" << c.d;
  }
  EXPECT_EQ(ticksPerSecond, 10'000'000u);
}

// Sets TZ for one test and puts the old value back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // Copied into a string because setenv may invalidate the pointer from getenv. An unset TZ
    // leaves previous_ empty, which the destructor tells apart from a TZ set to an empty string.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(LocalClock, InstantsAreShiftedByTheLocalOffsetIncludingDaylightSaving) {
  struct Case {
    const char* zone;
    std::time_t unix;
    std::uint32_t nanos;
    std::uint64_t expected;
  };
  const std::uint64_t jan15at7 = ticksFromCivil(2021, 1, 15, 7, 0, 0);
  const Case cases[] = {
      {"UTC0", 946684800, 0, 630822816000000000},                          // 2000-01-01 00:00 UTC
      {"UTC0", 946684800, 123456789, 630822816000000000 + 1234567},        // sub-tick part dropped
      {"EST5EDT,M3.2.0,M11.1.0", 1610712000, 0, jan15at7},                 // 12:00 UTC, winter: -5 h
      {"EST5EDT,M3.2.0,M11.1.0", 1625140800, 0, ticksFromCivil(2021, 7, 1, 8, 0, 0)},  // summer: -4 h
      {"<+0530>-5:30", 1625140800, 0, ticksFromCivil(2021, 7, 1, 17, 30, 0)},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the old zone is back before the next case sets its own.
    TimeZone zone(c.zone);
    EXPECT_EQ(localTicksAt(c.unix, c.nanos), c.expected) << c.zone << " at " << c.unix;
  }
}

TEST(LocalClock, NowLiesBetweenTwoReadingsOfTheSystemClock) {
  TimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // std::time() may read a coarser clock, so bracket with the precise one.
  timespec before{}, after{};
  clock_gettime(CLOCK_REALTIME, &before);
  const std::uint64_t now = localClockTicks();
  clock_gettime(CLOCK_REALTIME, &after);
  // Both bounds are inclusive: readings less than 100 ns apart can fall in the same tick.
  EXPECT_GE(now, localTicksAt(before.tv_sec, static_cast<std::uint32_t>(before.tv_nsec)));
  EXPECT_LE(now, localTicksAt(after.tv_sec, static_cast<std::uint32_t>(after.tv_nsec)));
}

}  // namespace
}  // namespace sky
