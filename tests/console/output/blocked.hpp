// Signals a process once it is blocked (in a read or a sleep), so that the
// signal meets the wait and not the code before it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace talvenik::test {

// Forks a helper that waits until `target` sleeps in the kernel, sends it
// `signal_number` and ends. Returns the helper's id.
pid_t signal_when_blocked(pid_t target, int signal_number);

// How `status` (from waitpid) says the process ended: "exit 3", "signal 15".
std::string ending_of(int status);

// Runs `program` in a child that dumps no core and, with a `signal_number`,
// sends it that signal once it waits in the kernel; then how the child
// ended. A `program` that returns ends with "exit 12".
std::string ending_of_child(const std::function<void()>& program, int signal_number);

// Starts `body` in a job of its own in the foreground of the terminal on
// standard input, as a shell would: only such a job is stopped by SIGTSTP.
// The job ends with exit(body()), so the atexit hooks run. Returns its id,
// or -1.
pid_t start_foreground_job(const std::function<int()>& body);

// Waits up to two seconds for `check` to hold.
bool soon(const std::function<bool()>& check);

}  // namespace talvenik::test
