#include "savers/step_pacer.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace talvenik {
namespace {

constexpr std::int64_t ms = 1'000'000;

constexpr int fps = 24;

// At 1000 steps a second the pacer wakes `fps` times a second and takes the
// steps due by then: the rate holds, in few wake-ups.
TEST(StepPacer, TakesTheDueStepsAtFewWakeUps) {
  StepPacer pacer(1000, fps, 0);
  std::int64_t now = 0, taken = pacer.take_due(now), wakes = 0;
  while (now < 10'000 * ms) {
    now = pacer.next_wake(now);
    taken += pacer.take_due(now);
    ++wakes;
  }
  EXPECT_EQ(taken, 10'000 + 1 + (now - 10'000 * ms) / ms);
  EXPECT_LE(wakes, 10 * fps + 1);
  EXPECT_GE(wakes, 10 * fps - 1);
}

// The first frame is drawn at once, with the first step in it.
TEST(StepPacer, TheFirstStepIsDueAtTheStart) {
  for (std::int64_t rate : {std::int64_t{1}, std::int64_t{500}, StepPacer::max_rate}) {
    StepPacer pacer(rate, fps, 7 * ms);
    EXPECT_EQ(pacer.take_due(7 * ms), 1) << rate;
  }
}

TEST(StepPacer, ASlowRateWakesForEachStep) {
  StepPacer pacer(2, fps, 5 * ms);
  EXPECT_EQ(pacer.take_due(5 * ms), 1);
  EXPECT_EQ(pacer.next_wake(5 * ms), 505 * ms);
  EXPECT_EQ(pacer.take_due(505 * ms), 1);
  EXPECT_EQ(pacer.next_wake(505 * ms), 1005 * ms);
  EXPECT_EQ(pacer.take_due(1200 * ms), 1);  // a late wake-up takes only what is due
}

// A stalled terminal: more than a second behind, the pace starts again.
TEST(StepPacer, AStallIsNotMadeUpInABurst) {
  StepPacer pacer(100, fps, 0);
  EXPECT_EQ(pacer.take_due(0), 1);
  EXPECT_EQ(pacer.take_due(5000 * ms), 1);
  EXPECT_EQ(pacer.take_due(5200 * ms), 20);
  EXPECT_EQ(pacer.next_wake(5200 * ms), 5200 * ms + 1'000'000'000 / fps);
}

TEST(StepPacer, HugeRatesDoNotOverflow) {
  StepPacer pacer(std::numeric_limits<std::int64_t>::max(), fps, 0);
  EXPECT_EQ(pacer.take_due(1 * ms), 1'000'001);
  EXPECT_EQ(pacer.next_wake(1 * ms), 1 * ms + 1'000'000'000 / fps);
}
}  // namespace
}  // namespace talvenik
