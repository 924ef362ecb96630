/*
 * Checks the text for failed attempts: empty for none, singular for one, hour and minute padded to
 * two digits.
 */
#include "lock/failed_attempts.hpp"

#include <gtest/gtest.h>

namespace talvenik {
namespace {

TEST(FailedAttempts, CountedWithTheTimeTheLockBegan) {
  EXPECT_EQ(failed_attempts_text(0, {14, 3}), "");
  EXPECT_EQ(failed_attempts_text(1, {9, 5}), "1 failed attempt since 09:05");
  EXPECT_EQ(failed_attempts_text(3, {14, 3}), "3 failed attempts since 14:03");
}

}  // namespace
}  // namespace talvenik
