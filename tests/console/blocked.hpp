// Signals a process once it is blocked (in a read or a sleep), so that the
// signal meets the wait and not the code before it.
#pragma once

#include <sys/types.h>

namespace talvenik::test {

// Forks a helper that waits until `target` sleeps in the kernel, sends it
// `signal_number` and ends. Returns the helper's id.
pid_t signal_when_blocked(pid_t target, int signal_number);

}  // namespace talvenik::test
