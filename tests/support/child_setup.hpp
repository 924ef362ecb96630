// What every child started by the test support shares: its set-up between
// fork and the body, and a look at whether it waits.
#pragma once

#include <sys/types.h>

#include "support/child_run.hpp"

namespace talvenik::test {

// Runs in the child, between fork and the body: the environment asked for,
// and the broken-pipe action a program started from a shell would have,
// whatever the test runner chose for itself. On a terminal, output
// processing is off and so is echo unless asked for.
void prepare_child(const ChildOptions& options);

// The child's scheduler state from /proc: 'S' while it waits in a read or a
// sleep.
char process_state(pid_t pid);

}  // namespace talvenik::test
