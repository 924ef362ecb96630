/*
 * Time of day comes through a replaceable function pointer. Pacing uses absolute monotonic
 * deadlines one interval apart, so work done in a pass shortens its sleep, and setting the system
 * clock does not disturb it.
 */
#include "console/clock.hpp"

#include <cerrno>
#include <ctime>

#include "console/clean_exit.hpp"

namespace talvenik {

namespace {

TimeOfDay system_time_of_day() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second's 60 becomes 59, to stay in TimeOfDay's range.
  return {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
          static_cast<int>(now.tv_nsec / 10'000'000)};
}

TimeOfDaySource source = system_time_of_day;

constexpr std::int64_t ns_per_second = 1'000'000'000;

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * ns_per_second + now.tv_nsec;
}

}  // namespace

TimeOfDay time_of_day() {
  return source();
}

void set_time_of_day_source(TimeOfDaySource chosen) {
  source = chosen ? chosen : system_time_of_day;
}

// 1000 a second gives 1,000,000 ns; zero, a negative or more than 1e9 gives 0, and wait_for_next
// then never waits.
Pacer::Pacer(std::int64_t per_second)
    : interval_ns_(per_second > 0 ? ns_per_second / per_second : 0), next_ns_(monotonic_ns()) {}

void Pacer::wait_for_next() {
  next_ns_ += interval_ns_;
  std::int64_t now = monotonic_ns();
  // More than a whole pass late (the terminal stalled): start again from
  // now rather than run the missed passes in a burst.
  if (now - next_ns_ > interval_ns_) {
    next_ns_ = now;
    return;
  }
  timespec until{static_cast<time_t>(next_ns_ / ns_per_second),
                 static_cast<long>(next_ns_ % ns_per_second)};
  // The deadline is absolute, so sleeping again after a signal adds no delay.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    finish_if_signalled();
}

}  // namespace talvenik
