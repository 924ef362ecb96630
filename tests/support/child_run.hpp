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

namespace talvenik::test {

enum class Via { pipes, pty, piped_input };

struct ChildResult {
  std::string out;  // standard output (over a pty: everything the terminal showed, echo included)
  std::string err;  // standard error (over a pty: empty, it goes to the terminal too)
  int exit_code = -1;  // exit status when it exited, else -1
  int signal = 0;      // the signal that ended it, else 0
  bool timed_out = false;
};

struct ChildOptions {
  Via via = Via::pipes;
  std::string input;  // pipes, piped_input: written to standard input, which is then closed.
                      // pty: typed line by line, each line once the child
                      // waits for input; end of input is not sent
  bool echo = false;  // pty: let the terminal echo the typing (off: the
                      // output holds exactly the program's bytes)
  double timeout_seconds = 20;
  std::vector<std::string> env;  // extra "NAME=value" entries
  std::string cwd;               // working folder, empty: unchanged
  int rows = 25;                 // pty, piped_input: the window's size
  int cols = 80;
};

// Runs `body` in a forked child; its return value is the exit status.
ChildResult run_child(const std::function<int()>& body, const ChildOptions& options = {});

// Runs a program with arguments (argv[0] is the path).
ChildResult run_program(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Path of a built program, from the TALVENIK_BIN environment variable that
// CTest sets: e.g. built_program("savers/saver1").
std::string built_program(const std::string& relative);

}  // namespace talvenik::test
