// Runs code or a program in a child process with scripted standard input, and
// collects every byte it writes to standard output and its exit status.
// Over pipes, standard input and output are separate pipes (and standard
// error a third); over a pseudo-terminal (forkpty), the terminal is both
// standard input and output, and the input is typed into it; with piped
// input, the terminal is standard output only and the input comes down a pipe
// (a shell's `echo 5 | program`). The pty's output processing is off, so the
// bytes collected are exactly those written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/child_spec.hpp"

namespace talvenik::test {

// Runs `body` in a forked child; its return value is the exit status.
ChildResult run_child(const std::function<int()>& body, const ChildOptions& options = {});

// Runs a program with arguments (argv[0] is the path).
ChildResult run_program(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Path of a built program, from the TALVENIK_BIN environment variable that
// CTest sets: e.g. built_program("savers/saver1").
std::string built_program(const std::string& relative);

}  // namespace talvenik::test
