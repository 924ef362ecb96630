// A program or a function run in a child on a pseudo-terminal and driven
// while it runs: the test reads what it has shown so far, types keys and
// changes the window's size, then waits for its end.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_run.hpp"

namespace talvenik::test {

class PtySession {
 public:
  // `options`: env, cwd, echo and the window's rows and columns; its input
  // and via are not used (the test types, and the pty is both ends).
  PtySession(const std::vector<std::string>& argv, const ChildOptions& options);
  PtySession(const std::function<int()>& body, const ChildOptions& options);
  ~PtySession();  // ends the child and its group if still there
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }
  // Everything the terminal has shown so far.
  const std::string& output() const { return out_; }

  // Reads until `done(output())` holds, `seconds` pass or the terminal is
  // closed (its child and all it started gone); whether it held.
  bool read_until(const std::function<bool(const std::string&)>& done, double seconds);
  // Reads until `text` shows at or after byte `from` of the output.
  bool read_until_text(std::string_view text, double seconds, size_t from = 0);
  // Reads for `seconds` (while the child runs).
  void read_for(double seconds);
  // Reads until the child sleeps in the kernel (a read, a poll, a sleep).
  bool read_until_blocked(double seconds);

  void type(std::string_view bytes);
  // TIOCSWINSZ on the master: the child's foreground group gets SIGWINCH.
  void resize(int rows, int cols);
  // Closes the master, as a terminal window closes: the child gets SIGHUP,
  // and its reads and writes on the terminal fail from then on.
  void hang_up();

  // Waits up to `seconds` for the end, reading on; a child still running
  // then is killed and the result says timed_out.
  ChildResult finish(double seconds);

 private:
  void start(const std::function<void()>& in_child, const ChildOptions& options);
  bool drain();  // false once the terminal is closed

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string out_;
};

}  // namespace talvenik::test
