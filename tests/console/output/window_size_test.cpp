/*
 * Checks where window_size() takes the terminal's size from, and the 25 by 80 it falls back on
 * when there is none. A child process is given a terminal of known size, or pipes, and prints the
 * rows and columns it sees for the parent to compare.
 */
#include "console/output/window_size.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <string>

#include "tests/support/child_run.hpp"

namespace talvenik {
namespace {

using test::ChildOptions;
using test::Via;

// The size the child sees, written as "rows x cols" to `fd`.
int tell_geometry(int fd) {
  WindowSize geometry = window_size();
  dprintf(fd, "%d x %d", geometry.rows, geometry.cols);
  return 0;
}

ChildOptions window(Via via, int rows, int cols) {
  ChildOptions options;
  options.via = via;
  options.rows = rows;
  options.cols = cols;
  return options;
}

TEST(WindowSize, IsTheTerminalsElseTwentyFiveByEighty) {
  // The names give the width first, the sizes seen the rows: "120 x 40" is read as "40 x 120". A
  // terminal reporting 0 by 0 counts as one without a size.
  const struct {
    const char* name;
    ChildOptions options;
    const char* seen;
  } cases[] = {
      {"120 x 40 terminal", window(Via::pty, 40, 120), "40 x 120"},
      {"60 x 20 terminal", window(Via::pty, 20, 60), "20 x 60"},
      {"terminal on output only", window(Via::piped_input, 43, 132), "43 x 132"},
      {"terminal that does not know its size", window(Via::pty, 0, 0), "25 x 80"},
      {"pipes", window(Via::pipes, 40, 120), "25 x 80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = test::run_child([] { return tell_geometry(STDOUT_FILENO); }, c.options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.seen);
  }
}

TEST(WindowSize, AskedOfInputWhenOutputIsNoTerminal) {
  auto result = test::run_child(
      [] {
        // Keeps a way to the parent, since standard output is about to point at /dev/null.
        int terminal = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (terminal < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) return 20;
        return tell_geometry(terminal);
      },
      window(Via::pty, 30, 100));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "30 x 100");
}

}  // namespace
}  // namespace talvenik
