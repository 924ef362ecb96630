/*
 * Checks the delay against a table indexed by the number of failures, then far beyond it.
 */
#include "lock/backoff.hpp"

#include <gtest/gtest.h>

namespace talvenik {
namespace {

TEST(Backoff, DoublesFromASecondUpToTheLongest) {
  // Six failures would double to 32, so the limit gives 30.
  const int expected[] = {0, 1, 2, 4, 8, 16, 30, 30};
  for (int failures = 0; failures < 8; ++failures)
    EXPECT_EQ(failure_delay_seconds(failures), expected[failures]) << failures;
  EXPECT_EQ(failure_delay_seconds(1'000'000), 30);
}

}  // namespace
}  // namespace talvenik
