#include "console/output/clean_exit.hpp"

#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "console/output/clock.hpp"
#include "console/output/events.hpp"
#include "console/output/keyboard.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_modes.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/terminal.hpp"
#include "tests/console/output/blocked.hpp"
#include "tests/support/child_run.hpp"
#include "tests/support/pty_session.hpp"

namespace talvenik {
namespace {

using test::ChildOptions;
using test::run_child;
using test::Via;

constexpr std::string_view clean_up = "\x1b[0m\x1b[25;01H\r\n";

enum class Waits { in_read, in_pacer };

// Waits for good, as a program does, deciding on a signal after each wait:
// in a read of a pipe nobody writes to, or in a slow pacer.
int wait_for_ever(Waits waits) {
  if (waits == Waits::in_read) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0) return 20;
    std::string line;
    keyboard_read_line_unprompted(line);
    finish_if_signalled();
  } else {
    for (;;) {
      wait_for_event(monotonic_ns() + 1'000'000'000);
      finish_if_signalled();
    }
  }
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
      console_init();
      if (c.installed) install_clean_exit();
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
    console_write({"\x1b[03;07H\xdb"}, Stay::open);
    finish_if_signalled();  // the program's next decision
    console_write({" never"}, Stay::no);
    return 0;
  });
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(result.out, "before\x1b[03;07H\u2588" + std::string(clean_up));
}

TEST(CleanExit, TheNormalEndAndAnErrorCleanUpToo) {
  const struct {
    const char* name;
    bool error;
    int exit_code;
    std::string_view err;
  } cases[] = {
      {"normal end", false, 0, ""},
      {"error", true, 1, "saver1: cannot read the seed from standard input\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = run_child([&] {
      set_program_name("saver1");
      terminal_init(Encoding::utf8);
      console_init();
      install_clean_exit();
      console_write({" drawn"}, Stay::no);
      if (c.error) fatal("cannot read the seed from standard input");
      std::exit(0);
      return 0;
    });
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, "drawn" + std::string(clean_up));
    EXPECT_EQ(result.err, c.err);
  }
}

// The seed prompt's way: on a terminal, an end of input only asks again.
void ask_for_ever() {
  for (;;) {
    console_write({" Enter a large number => "}, Stay::open);
    std::string line;
    if (keyboard_read_line(line) > 0) fatal("cannot read the seed from standard input");
  }
}

void draw_for_ever() {
  for (;;) console_write({"\x1b[03;07H\xdb"}, Stay::open);
}

// A hang-up fails the writes and reads, and sends SIGHUP: the program ends by
// it, at a prompt and while drawing, as it would without --clean-exit.
TEST(CleanExit, HangUpEndsTheProgramBySIGHUP) {
  const struct {
    const char* name;
    void (*run)();
  } cases[] = {{"at the prompt", ask_for_ever}, {"while drawing", draw_for_ever}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::PtySession session(
        [&] {
          terminal_init(Encoding::utf8);
          console_init();
          install_clean_exit();
          c.run();
          return 0;
        },
        ChildOptions{});
    session.read_for(0.2);  // under way: at its prompt, or drawing
    session.hang_up();
    const test::ChildResult result = session.finish(5);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, SIGHUP);
  }
}

// The write fails before the pending signal is acted on.
TEST(CleanExit, AWriteThatFailsWhileASignalIsPendingEndsByTheSignal) {
  auto fail_as_the_terminal_goes = [] {
    terminal_init(Encoding::utf8);
    console_init();
    install_clean_exit();
    set_write_call([](int fd, const void* data, std::size_t size) -> ssize_t {
      if (fd != STDOUT_FILENO) return ::write(fd, data, size);
      raise(SIGHUP);
      errno = EIO;
      return -1;
    });
    terminal_write("x");
  };
  EXPECT_EXIT(fail_as_the_terminal_goes(), testing::KilledBySignal(SIGHUP), "^$");
}

// A terminal that stopped reading (output suspended, as by XOFF or a paused
// multiplexer) holds a write for ever; the signal must still end the program,
// after a bounded try at the bytes that put the terminal back.
TEST(CleanExit, SignalEndsTheProgramWhileTheTerminalIsNotReading) {
  const struct {
    const char* name;
    bool clean_exit;
    int signal_number;
  } cases[] = {
      {"SIGTERM", true, SIGTERM},
      {"SIGINT", true, SIGINT},
      {"SIGHUP", true, SIGHUP},
      {"SIGTERM in the alternate screen", false, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildOptions options;
    options.via = Via::pty;
    options.timeout_seconds = 3;
    auto result = run_child(
        [&] {
          terminal_init(Encoding::utf8);
          console_init();
          if (c.clean_exit)
            install_clean_exit();
          else
            enter_terminal_modes({.alternate_screen = true});
          tcflow(STDOUT_FILENO, TCOOFF);
          test::signal_when_blocked(getpid(), c.signal_number);
          for (;;) console_write({std::string(1000, '\xdb')}, Stay::no);
          return 0;
        },
        options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, c.signal_number);
  }
}

}  // namespace
}  // namespace talvenik
