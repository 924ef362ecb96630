// The system clock: time of day for seeds, a monotonic pace for --rate.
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

// Paces a loop to at most `per_second` passes a second against the monotonic
// clock, so that the rate does not drift with the time spent in each pass.
class Pacer {
 public:
  explicit Pacer(std::int64_t per_second);
  void wait_for_next();

 private:
  std::int64_t interval_ns_;
  std::int64_t next_ns_;
};

}  // namespace talvenik
