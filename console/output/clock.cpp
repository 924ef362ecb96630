/*
 * Reads the system clocks for time of day, pacing and seeds; the replaceable source affects
 * time_of_day alone.
 */
#include "console/output/clock.hpp"

#include <ctime>

namespace talvenik {

namespace {

TimeOfDay system_time_of_day() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second can give tm_sec 60, which is held at 59 to keep the field's range.
  return {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
          static_cast<int>(now.tv_nsec / 10'000'000)};
}

TimeOfDaySource source = system_time_of_day;

constexpr std::int64_t ns_per_second = 1'000'000'000;

}  // namespace

TimeOfDay time_of_day() {
  return source();
}

void set_time_of_day_source(TimeOfDaySource chosen) {
  source = chosen ? chosen : system_time_of_day;
}

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * ns_per_second + now.tv_nsec;
}

std::int32_t seed_from_clock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The remainder is 0 to 32766, so adding 1 keeps the seed within 1 to 32767 and off zero.
  return static_cast<std::int32_t>((now.tv_sec * 7919 + now.tv_nsec / 1000) % 32767) + 1;
}

}  // namespace talvenik
