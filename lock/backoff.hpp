// How long the lock waits after a wrong password before it takes the next:
// its own delay, beside whatever PAM adds, so guessing stays slow.
#pragma once

namespace talvenik {

constexpr int longest_failure_delay_seconds = 30;

// One second after the first failure, doubling with each after it, at most
// longest_failure_delay_seconds; 0 before any.
int failure_delay_seconds(int failures);

}  // namespace talvenik
