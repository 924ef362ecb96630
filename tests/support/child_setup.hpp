// What every child started by the test support shares: its set-up between
// fork and the body, and the parent's side of it: a look at whether it
// waits, reading what it wrote, and its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/child_spec.hpp"

namespace talvenik::test {

// Flushes the test's own buffered output, which a child would otherwise
// write a second time.
void flush_before_fork();

// forkpty with the window's size from `options`: the child's id, 0 in the
// child; throws when it cannot.
pid_t fork_on_pty(int& master, const ChildOptions& options);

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

std::chrono::steady_clock::time_point deadline_after(double seconds);

// Reads what the non-blocking `fd` holds now onto `into`; false at end of
// file (EIO on a pty master whose child has gone is the same end).
bool read_available(int fd, std::string& into);

// Ends the child and its group, and waits for it: `status` is how it ended.
void kill_and_reap(pid_t pid, int& status);

// The exit code or the signal that `status` (from waitpid) tells.
void record_status(int status, ChildResult& result);

}  // namespace talvenik::test
