/*
 * Runs the terminal mode functions in a child process, on a pseudo-terminal or on pipes, and
 * compares the bytes they write and the termios settings before and after. A gtest failure inside
 * the child would not count in the parent, so the child returns a different exit code for each
 * check that fails, and the parent asserts on that code and on the output. Where a signal or a
 * stop is tested, one more process enters the modes, and the child stays behind to look at the
 * terminal they share.
 */
#include "console/output/terminal_modes.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/output/clean_exit.hpp"
#include "console/output/events.hpp"
#include "console/output/sys.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"
#include "tests/console/output/blocked.hpp"
#include "tests/support/child_run.hpp"

namespace talvenik {
namespace {

using test::ChildOptions;
using test::run_child;
using test::Via;

// The cursor is hidden after the switch to the alternate screen; leaving resets the attributes and
// shows the cursor before the main screen comes back.
constexpr std::string_view enter_screen = "\x1b[?1049h\x1b[?25l";
constexpr std::string_view leave_screen = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::string_view enter_clicks = "\x1b[?1000h";
constexpr std::string_view leave_clicks = "\x1b[?1000l";

termios settings_now() {
  // Zeroed, so that a failed tcgetattr does not give indeterminate settings: ISIG is then clear
  // and keys_are_raw() is false.
  termios now{};
  tcgetattr(STDIN_FILENO, &now);
  return now;
}

bool same_settings(const termios& a, const termios& b) {
  // Compared field by field, because the struct may hold padding and members beyond the POSIX
  // ones, which memcmp over the whole would include.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool keys_are_raw() {
  const termios now = settings_now();
  // Raw here still means ISIG on, so Ctrl-C raises its signal, and VMIN 1 lets a read return with
  // the first byte.
  return !(now.c_lflag & (ECHO | ICANON)) && (now.c_lflag & ISIG) && now.c_cc[VMIN] == 1;
}

// With `echo`, the terminal starts as a shell leaves it; nothing is typed.
ChildOptions over(Via via, bool echo = false) {
  ChildOptions options;
  options.via = via;
  options.echo = echo;
  return options;
}

TEST(TerminalModes, EnterAndLeaveWriteTheirBytesWhereThereIsATerminal) {
  // Each mode depends on its own side: the screen needs a terminal on output, the keys and clicks
  // one on input. With piped input "both" therefore enters the screen alone.
  const struct {
    const char* name;
    Via via;
    TerminalModes modes;
    std::string out;
  } cases[] = {
      {"alternate screen",
       Via::pty,
       {.alternate_screen = true},
       std::string(enter_screen) + "|" + std::string(leave_screen)},
      {"keys",
       Via::pty,
       {.keys = true},
       std::string(enter_clicks) + "|" + std::string(leave_clicks)},
      {"both",
       Via::pty,
       {.alternate_screen = true, .keys = true},
       std::string(enter_screen) + std::string(enter_clicks) + "|" + std::string(leave_clicks) +
           std::string(leave_screen)},
      {"both over pipes", Via::pipes, {.alternate_screen = true, .keys = true}, "|"},
      {"keys with input from a pipe", Via::piped_input, {.keys = true}, "|"},
      {"both with input from a pipe",
       Via::piped_input,
       {.alternate_screen = true, .keys = true},
       std::string(enter_screen) + "|" + std::string(leave_screen)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = run_child(
        [&] {
          terminal_init(Encoding::utf8);
          enter_terminal_modes(c.modes);
          // The bar parts what entering wrote from what leaving wrote.
          write_all(STDOUT_FILENO, "|");
          leave_terminal_modes();
          // Leaving twice must write nothing more, or the leaving bytes would come out double.
          leave_terminal_modes();
          return 0;
        },
        over(c.via));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.out);
  }
}

TEST(TerminalModes, EnteringFewerModesLeavesTheOthers) {
  auto result = run_child(
      [] {
        terminal_init(Encoding::utf8);
        enter_terminal_modes({.alternate_screen = true, .keys = true});
        // The modes of the first call are left in full, the screen too, and those asked for now
        // are entered afresh. That is why the expected output leaves and enters the screen between
        // the two calls.
        enter_terminal_modes({.alternate_screen = true});
        write_all(STDOUT_FILENO, "|");
        return keys_are_raw() ? 1 : 0;
      },
      over(Via::pty, true));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string(enter_screen) + std::string(enter_clicks) +
                            std::string(leave_clicks) + std::string(leave_screen) +
                            std::string(enter_screen) + "|");
}

TEST(TerminalModes, KeysAreRawAndLeavingRestoresTheExactSettings) {
  auto result = run_child(
      [] {
        terminal_init(Encoding::utf8);
        const termios before = settings_now();
        // If the terminal did not start in line mode, finding the keys raw afterwards would prove
        // nothing.
        if (!(before.c_lflag & ICANON)) return 10;
        enter_terminal_modes({.keys = true});
        if (!keys_are_raw()) return 11;
        leave_terminal_modes();
        return same_settings(before, settings_now()) ? 0 : 12;
      },
      over(Via::pty));
  EXPECT_EQ(result.exit_code, 0);
}

// The line editor's raw typing: the keys raw, Ctrl-S and Ctrl-Q keys too,
// and nothing written, no clicks asked for; concealed typing over it and
// ended leaves it raw, and its end puts the exact settings back.
TEST(TerminalModes, RawTypingIsRawWithoutFlowControlOrClicks) {
  auto result = run_child(
      [] {
        terminal_init(Encoding::utf8);
        const termios before = settings_now();
        if (!start_raw_typing()) return 10;
        if (!keys_are_raw() || (settings_now().c_iflag & IXON)) return 11;
        // A second start while the first is in force is refused; taking the raw settings for the
        // ones to go back to would lose the user's own.
        if (start_raw_typing()) return 12;
        if (!conceal_typing()) return 13;
        // Concealing is nested in raw typing: its end must go back to the raw settings, not to
        // those from before.
        reveal_typing();
        if (!keys_are_raw()) return 14;
        end_raw_typing();
        return same_settings(before, settings_now()) ? 0 : 15;
      },
      over(Via::pty, true));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");

  // Over pipes the start must report failure, so a true result becomes exit code 1.
  result = run_child([] { return start_raw_typing() ? 1 : 0; }, over(Via::pipes));
  EXPECT_EQ(result.exit_code, 0) << "no terminal, no raw typing";
}

// The modes are entered in a grandchild; the child checks the terminal they
// share once it has ended.
TEST(TerminalModes, EveryWayOutRestoresTheTerminal) {
  const std::string entered = std::string(enter_screen) + std::string(enter_clicks);
  const std::string left = std::string(leave_clicks) + std::string(leave_screen);
  const struct {
    const char* name;
    bool clean_exit;
    int signal_number;  // 0: the program calls exit()
    std::string out;
  } cases[] = {
      {"exit()", false, 0, entered + left + "exit 3"},
      {"SIGINT", false, SIGINT, entered + left + "signal 2"},
      {"SIGTERM", false, SIGTERM, entered + left + "signal 15"},
      {"SIGHUP", false, SIGHUP, entered + left + "signal 1"},
      {"SIGQUIT", false, SIGQUIT, entered + left + "signal 3"},
      {"SIGUSR1", false, SIGUSR1, entered + left + "signal 10"},
      {"SIGRTMIN", false, SIGRTMIN, entered + left + "signal " + std::to_string(SIGRTMIN)},
      // A fault of the program's own: the modes alone, at once.
      {"SIGABRT", false, SIGABRT, entered + left + "signal 6"},
      {"SIGTERM with clean exit", true, SIGTERM,
       entered + left + "\x1b[0m\x1b[25;01H\r\nsignal 15"},
      {"SIGQUIT with clean exit", true, SIGQUIT, entered + left + "\x1b[0m\x1b[25;01H\r\nsignal 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = run_child(
        [&] {
          terminal_init(Encoding::utf8);
          console_init();
          const termios before = settings_now();
          const std::string ending = test::ending_of_child(
              [&] {
                if (c.clean_exit) install_clean_exit();
                enter_terminal_modes({.alternate_screen = true, .keys = true});
                // _exit skips the exit handlers, so this failure shows up as "exit 11" without
                // running them.
                if (!keys_are_raw()) _exit(11);
                // Nothing calls leave_terminal_modes() on this path: the restoring has to come
                // from what exit() runs.
                if (c.signal_number == 0) std::exit(3);
                // No key is typed, so the wait goes on until the signal arrives. The process must
                // then die of that same signal, which is what "signal 15" in the expected text
                // checks.
                wait_for_event(no_deadline, {.keys = STDIN_FILENO});
                finish_if_signalled();  // where the run loop decides, once the wait is back
              },
              c.signal_number);
          // Written once the other process has ended, so its restoring bytes must come first in
          // the output. With clean exit, the colour reset and the move to row 25 follow the
          // leaving of the alternate screen; before it they would act on a screen that is about to
          // vanish.
          write_all(STDOUT_FILENO, ending);
          return same_settings(before, settings_now()) ? 0 : 13;
        },
        over(Via::pty, true));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.out);
  }
}

TEST(TerminalModes, StopRestoresTheTerminalAndContinueEntersTheModesAgain) {
  auto result = run_child(
      [] {
        terminal_init(Encoding::utf8);
        const termios before = settings_now();
        pid_t job = test::start_foreground_job([] {
          console_init();
          enter_terminal_modes({.keys = true});
          // The job goes on once it has been told of the continue; other events are passed over.
          while (wait_for_event(no_deadline, {.keys = STDIN_FILENO}).kind != EventKind::resumed) {
          }
          if (!keys_are_raw()) return 31;
          // A deadline of 0 asks without waiting: a second report of the same continue would come
          // back here in place of the timeout.
          return wait_for_event(0, {.keys = STDIN_FILENO}).kind == EventKind::timeout
                     ? 0
                     : 32;  // once only
        });
        // The job's modes must show on the shared terminal before the stop is sent, or there would
        // be nothing to restore.
        if (job < 0 || !test::soon(keys_are_raw)) return 20;
        kill(job, SIGTSTP);
        int status = 0;
        // WUNTRACED makes waitpid return for a stopped job; without it the call would wait for the
        // job's end, which cannot come before SIGCONT.
        if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 21;
        if (!same_settings(before, settings_now())) return 22;
        kill(job, SIGCONT);
        waitpid(job, &status, 0);
        write_all(STDOUT_FILENO, test::ending_of(status));
        return same_settings(before, settings_now()) ? 0 : 23;
      },
      over(Via::pty, true));
  EXPECT_EQ(result.exit_code, 0);
  // The first pair is the start and the stop, the second the continue and the exit.
  const std::string clicks = std::string(enter_clicks) + std::string(leave_clicks);
  EXPECT_EQ(result.out, clicks + clicks + "exit 0");
}

}  // namespace
}  // namespace talvenik
