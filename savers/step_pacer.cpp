/*
 * Counts steps from one start time, so rounding errors don't add up: take_due hands out the total
 * due less taken_, and next_wake inverts the same sum.
 */
#include "savers/step_pacer.hpp"

#include <algorithm>

namespace talvenik {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

}  // namespace

StepPacer::StepPacer(std::int64_t rate, int wakes_per_second, std::int64_t now_ns)
    : rate_(std::clamp<std::int64_t>(rate, 1, max_rate)),
      wake_interval_ns_(ns_per_second / std::max(wakes_per_second, 1)),
      start_ns_(now_ns) {}

std::int64_t StepPacer::take_due(std::int64_t now_ns) {
  auto due_by = [&](std::int64_t at_ns) {
    std::int64_t elapsed = std::max<std::int64_t>(at_ns - start_ns_, 0);
    // Whole seconds and the remainder are multiplied apart, which keeps the products within 64
    // bits.
    return 1 + elapsed / ns_per_second * rate_ + elapsed % ns_per_second * rate_ / ns_per_second;
  };
  std::int64_t due_by_now = due_by(now_ns);
  if (due_by_now - taken_ > rate_) {
    start_ns_ = now_ns;
    taken_ = 0;
    due_by_now = due_by(now_ns);
  }
  std::int64_t due = due_by_now - taken_;
  taken_ = due_by_now;
  return due;
}

std::int64_t StepPacer::next_wake(std::int64_t now_ns) const {
  // Step n (from 0) is due n / rate seconds after the start.
  std::int64_t next = taken_;
  // Rounded up, or the step would not yet be due on waking: at rate 3, step 1 is due at
  // 333,333,334 ns.
  std::int64_t due_ns =
      start_ns_ + next / rate_ * ns_per_second + (next % rate_ * ns_per_second + rate_ - 1) / rate_;
  return std::max(due_ns, now_ns + wake_interval_ns_);
}

}  // namespace talvenik
