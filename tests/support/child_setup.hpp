// What every child started by the test support shares: its set-up between
// fork and the body, and a look at whether it waits.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/child_run.hpp"

namespace talvenik::test {

// Runs in the child, between fork and the body: the environment asked for,
// and the broken-pipe action a program started from a shell would have,
// whatever the test runner chose for itself. On a terminal, output
// processing is off and so is echo unless asked for.
void prepare_child(const ChildOptions& options);

// The child's part of running `body`: what it wrote is flushed, and its
// return value is the exit status.
std::function<void()> run_in_child(const std::function<int()>& body);

// The child's part of running a program (argv[0] the path): execv's
// argument array is made here, before the fork, so that the child only
// execs; `runner` names the support in the message when it cannot.
std::function<void()> exec_in_child(const std::vector<std::string>& argv, const char* runner);

// The child's scheduler state from /proc: 'S' while it waits in a read or a
// sleep.
char process_state(pid_t pid);

}  // namespace talvenik::test
