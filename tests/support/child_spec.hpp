// How a child of the test support is run, and what came of it: the terms
// that the runner and the child's set-up share.
#pragma once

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

}  // namespace talvenik::test
