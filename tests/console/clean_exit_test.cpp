/*
 * Checks what a program leaves on its output when a signal ends it. Each scenario runs in a child
 * process, so the test can compare the signal that ended it and the bytes it wrote. One test
 * signals a child that is blocked, the other a child that is between two writes.
 */
#include "console/clean_exit.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <string>

#include "console/clock.hpp"
#include "console/keyboard.hpp"
#include "console/output.hpp"
#include "console/terminal.hpp"
#include "tests/console/blocked.hpp"
#include "tests/support/child_run.hpp"

namespace talvenik {
namespace {

using test::run_child;

// Resets the attributes, moves to row 25, column 1, and ends the line.
constexpr std::string_view clean_up = "\x1b[0m\x1b[25;01H\r\n";

enum class Waits { in_read, in_pacer };

// Blocks for good: in a read of a pipe nobody writes to, or in a slow pacer.
int wait_for_ever(Waits waits) {
  if (waits == Waits::in_read) {
    int ends[2];
    // The write end stays open in this process, so the read blocks instead of meeting end of
    // input.
    if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0) return 20;
    std::string line;
    keyboard_read_line_unprompted(line);
  } else {
    for (;;) sleep_until(monotonic_ns() + 1'000'000'000);
  }
  // Reached only if the read came back; the child then exits with a status and the signal check
  // fails.
  return 21;
}

TEST(CleanExit, SignalDuringAWaitCleansUpAndEndsByTheSignal) {
  const struct {
    const char* name;
    bool installed;
    int signal_number;
    Waits waits;
    std::string_view out;
  } cases[] = {
      {"SIGINT in a read", true, SIGINT, Waits::in_read, clean_up},
      {"SIGTERM in a read", true, SIGTERM, Waits::in_read, clean_up},
      {"SIGHUP in a read", true, SIGHUP, Waits::in_read, clean_up},
      {"SIGINT in the pacer", true, SIGINT, Waits::in_pacer, clean_up},
      {"SIGINT without clean exit", false, SIGINT, Waits::in_read, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = run_child([&] {
      terminal_init(Encoding::utf8);
      if (c.installed) install_clean_exit();
      // Must come before the wait: the helper it forks watches this process until it sleeps.
      test::signal_when_blocked(getpid(), c.signal_number);
      return wait_for_ever(c.waits);
    });
    EXPECT_EQ(result.signal, c.signal_number);
    EXPECT_EQ(result.out, c.out);
  }
}

TEST(CleanExit, TheCurrentWriteFinishesBeforeTheCleanUp) {
  auto result = run_child([] {
    terminal_init(Encoding::utf8);
    console_init();
    install_clean_exit();
    console_write({" before"}, Stay::open);
    raise(SIGINT);  // arrives while the program is busy between writes
    // Still expected in full although the signal is already raised; the write after it must not
    // appear.
    console_write({"\x1b[03;07H\xdb"}, Stay::open);
    console_write({" never"}, Stay::no);
    return 0;
  });
  EXPECT_EQ(result.signal, SIGINT);
  // The leading blank of the first record is carriage control and is not shown; byte DB comes out
  // as U+2588.
  EXPECT_EQ(result.out, "before\x1b[03;07H\u2588" + std::string(clean_up));
}

}  // namespace
}  // namespace talvenik
