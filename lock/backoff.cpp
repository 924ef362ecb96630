/*
 * Works out the delay from the failure count alone, keeping no state.
 */
#include "lock/backoff.hpp"

namespace talvenik {

int failure_delay_seconds(int failures) {
  if (failures <= 0) return 0;
  int delay = 1;
  // Stopping at the limit prevents overflow; six failures reach 32, cut to 30 below.
  for (int i = 1; i < failures && delay < longest_failure_delay_seconds; ++i) delay *= 2;
  return delay < longest_failure_delay_seconds ? delay : longest_failure_delay_seconds;
}

}  // namespace talvenik
