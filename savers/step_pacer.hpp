// The pace of a run with --rate: the steps due by the monotonic clock, taken
// at few wake-ups.
#pragma once

#include <cstdint>

namespace talvenik {

// Paces steps at `rate` a second with few wake-ups: at each wake-up, at most
// `wakes_per_second` of them, all the steps that are due by the clock. The
// first step is due at the start. Times are monotonic nanoseconds.
class StepPacer {
 public:
  static constexpr std::int64_t max_rate = 1'000'000'000;  // one a nanosecond

  StepPacer(std::int64_t rate, int wakes_per_second, std::int64_t now_ns);
  // The steps due by now_ns and not yet taken; they count as taken. More
  // than a second late (a stalled terminal), the pace starts again from now
  // rather than make up the missed steps in a burst.
  std::int64_t take_due(std::int64_t now_ns);
  // When the next step is due, but not sooner than a wake-up's interval
  // after now_ns.
  std::int64_t next_wake(std::int64_t now_ns) const;

 private:
  std::int64_t rate_;
  std::int64_t wake_interval_ns_;
  std::int64_t start_ns_;
  std::int64_t taken_ = 0;
};

}  // namespace talvenik
