// The system clock: time of day for seeds, a monotonic clock for --rate.
#pragma once

#include <cstdint>

namespace talvenik {

struct TimeOfDay {
  int hour = 0;        // 0-23
  int minute = 0;      // 0-59
  int second = 0;      // 0-59
  int hundredths = 0;  // 0-99
};

// Local time of day.
TimeOfDay time_of_day();

// For tests: the source time_of_day uses (nullptr restores the system clock).
using TimeOfDaySource = TimeOfDay (*)();
void set_time_of_day_source(TimeOfDaySource source);

// The monotonic clock, for pacing.
std::int64_t monotonic_ns();

// A seed from the clock, 1 to 32767, for runs that have no prompt.
std::int32_t seed_from_clock();

}  // namespace talvenik
