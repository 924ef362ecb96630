#include "console/output/keyboard.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <string>

#include "console/output/clean_exit.hpp"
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

// Reads lines until end of input and shows each as "[line]status ".
int show_lines(Encoding encoding) {
  terminal_init(encoding);
  std::string shown;
  for (;;) {
    std::string line;
    int status = keyboard_read_line_unprompted(line);
    if (status == 0) shown += "[" + line + "]";
    shown += std::to_string(status) + " ";
    if (status != 0) break;
  }
  write_all(STDOUT_FILENO, shown);
  return 0;
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(KeyboardReadLine, LinesOverAPipe) {
  const struct {
    const char* name;
    Encoding encoding;
    std::string input;
    std::string shown;
  } cases[] = {
      {"LF ends", Encoding::utf8, "one\ntwo\n", "[one]0 [two]0 -1 "},
      {"CR LF ends", Encoding::utf8, "one\r\ntwo\r\n", "[one]0 [two]0 -1 "},
      {"last line without LF", Encoding::utf8, "one\nlast", "[one]0 [last]0 -1 "},
      {"empty lines", Encoding::utf8, "\n\r\n", "[]0 []0 -1 "},
      {"no input at all", Encoding::utf8, "", "-1 "},
      {"a CR inside the line stays", Encoding::utf8, "a\rb\n", "[a\rb]0 -1 "},
      {"UTF-8 becomes code page 437", Encoding::utf8, "caf\u00e9 \u2588\n", "[caf\x82 \xdb]0 -1 "},
      // One byte for each character typed; "?" for one code page 437 lacks.
      {"Latin", Encoding::utf8, "\u00c7a \u00fc\u00df\u00f1\n",
       "[\x80"
       "a \x81\xe1\xa4]0 -1 "},
      {"Polish", Encoding::utf8, "\u0141ukasz 5\u20ac \u017c\u00f3\u0142w\n",
       "[?ukasz 5? ?\xa2?w]0 -1 "},
      {"Greek", Encoding::utf8, "\u03b1\u03b2\u03b3 \u03a3\u03c0\n", "[\xe0?? \xe4\xe3]0 -1 "},
      {"CJK", Encoding::utf8, "\u65e5\u672c.txt\n", "[??.txt]0 -1 "},
      {"emoji", Encoding::utf8, "ok \U0001f600!\n", "[ok ?!]0 -1 "},
      {"a byte that is not UTF-8 is its code page 437 byte", Encoding::utf8, "caf\x82\n",
       "[caf\x82]0 -1 "},
      {"--cp437 passes the bytes as typed", Encoding::cp437, "\u0141\u65e5\n",
       "[\u0141\u65e5]0 -1 "},
      {"--cp437 keeps the bytes", Encoding::cp437, "caf\u00e9 \xdb\n", "[caf\u00e9 \xdb]0 -1 "},
      {"a long line keeps its start", Encoding::utf8, std::string(1 << 20, '7') + "\nnext\n",
       "[" + std::string(longest_kept_line, '7') + "]0 [next]0 -1 "},
      {"a long line of UTF-8", Encoding::utf8, repeated("\u00e9", 1000) + "\r\n",
       "[" + std::string(longest_kept_line, '\x82') + "]0 -1 "},
      {"a long line with --cp437", Encoding::cp437, std::string(5000, '\xdb') + "\n",
       "[" + std::string(longest_kept_line, '\xdb') + "]0 -1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildOptions options;
    options.input = c.input;
    auto result = run_child([&] { return show_lines(c.encoding); }, options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.shown);
  }
}

TEST(KeyboardReadLine, LeavesTheRestOfTheInputUnread) {
  ChildOptions options;
  options.input = "first\nrest of it\n";
  auto result = run_child(
      [] {
        terminal_init(Encoding::utf8);
        std::string line;
        keyboard_read_line_unprompted(line);
        char rest[64];
        ssize_t got = read(STDIN_FILENO, rest, sizeof rest);
        write_all(STDOUT_FILENO, line + "|" + std::string(rest, got > 0 ? got : 0));
        return 0;
      },
      options);
  EXPECT_EQ(result.out, "first|rest of it\n");
}

// A non-blocking standard input (left so by another program) has nothing to
// give until the line is typed; the read waits for it.
TEST(KeyboardReadLine, NonBlockingInputWaitsForTheLine) {
  ChildOptions options;
  options.via = Via::pty;
  options.input = "typed\n";
  auto result = run_child(
      [] {
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        terminal_init(Encoding::utf8);
        std::string line;
        const int status = keyboard_read_line_unprompted(line);
        write_all(STDOUT_FILENO, "[" + line + "]");
        return status;
      },
      options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "[typed]");
}

long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

// Standard input /dev/zero: one line that never ends. Reading it goes on,
// but the memory stays as it was.
TEST(KeyboardReadLine, ALineThatNeverEndsKeepsTheMemoryBounded) {
  const pid_t reader = fork();
  if (reader == 0) {
    const int zeros = open("/dev/zero", O_RDONLY);
    if (zeros < 0 || dup2(zeros, STDIN_FILENO) < 0) _exit(10);
    terminal_init(Encoding::utf8);
    std::string line;
    keyboard_read_line_unprompted(line);
    _exit(11);
  }
  usleep(300000);
  const long before = resident_kb(reader);
  usleep(1000000);
  const long after = resident_kb(reader);
  kill(reader, SIGKILL);
  waitpid(reader, nullptr, 0);
  ASSERT_GT(before, 0);
  EXPECT_LT(after - before, 256) << before << " kB, then " << after << " kB";
}

TEST(KeyboardReadLine, ReadErrorIsPositive) {
  auto result = run_child([] {
    close(STDIN_FILENO);
    std::string line;
    return keyboard_read_line_unprompted(line) > 0 ? 0 : 1;
  });
  EXPECT_EQ(result.exit_code, 0);
}

// A line after an ordinary record: on one terminal the read ends the record's
// line first; with standard input a pipe it writes nothing.
TEST(KeyboardReadLine, EndsThePendingLineOnlyOnOneTerminal) {
  for (Via via : {Via::pty, Via::pipes}) {
    SCOPED_TRACE(via == Via::pty ? "pty" : "pipes");
    ChildOptions options;
    options.via = via;
    options.input = "answer\n";
    auto result = run_child(
        [] {
          terminal_init(Encoding::utf8);
          console_init();
          console_write({" Name"}, Stay::no);
          std::string line;
          int status = keyboard_read_line(line);
          console_write({" got " + line}, Stay::no);
          return status;
        },
        options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, via == Via::pty ? "Name\r\n\r\ngot answer" : "Name\r\ngot answer");
  }
}

TEST(ConcealedTyping, TerminalDoesNotEchoWhileItLives) {
  ChildOptions options;
  options.via = Via::pty;
  options.echo = true;
  options.input = "secret\nvisible\n";
  auto result = run_child(
      [] {
        terminal_init(Encoding::utf8);
        std::string hidden, shown;
        {
          ConcealedTyping concealed;
          keyboard_read_line_unprompted(hidden);
        }
        keyboard_read_line_unprompted(shown);
        write_all(STDOUT_FILENO, "<" + hidden + "," + shown + ">");
        return 0;
      },
      options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.find("secret"), result.out.rfind("secret")) << result.out;
  EXPECT_NE(result.out.find("<secret,visible>"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("visible\n"), std::string::npos) << result.out;
}

bool echo_is_on() {
  termios now{};
  return tcgetattr(STDIN_FILENO, &now) == 0 && (now.c_lflag & ECHO);
}

// The concealing reader runs in a grandchild; the child checks the terminal
// they share once it has ended.
TEST(ConcealedTyping, EchoComesBackWhenTheProgramEndsWhileConcealed) {
  const struct {
    const char* name;
    bool clean_exit;
    int signal_number;  // 0: the reader calls exit()
    std::string ending;
  } cases[] = {
      {"exit()", false, 0, "exit 7"},
      {"SIGINT", false, SIGINT, "signal 2"},
      {"SIGTERM", false, SIGTERM, "signal 15"},
      {"SIGHUP", false, SIGHUP, "signal 1"},
      {"SIGQUIT", false, SIGQUIT, "signal 3"},
      {"SIGQUIT with clean exit", true, SIGQUIT, "\x1b[0m\x1b[25;01H\r\nsignal 3"},
      {"SIGINT with clean exit", true, SIGINT, "\x1b[0m\x1b[25;01H\r\nsignal 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildOptions options;
    options.via = Via::pty;
    options.echo = true;  // nothing is typed, so nothing is echoed
    auto result = run_child(
        [&] {
          terminal_init(Encoding::utf8);
          console_init();
          if (!echo_is_on()) return 10;
          const std::string ending = test::ending_of_child(
              [&] {
                if (c.clean_exit) install_clean_exit();
                ConcealedTyping concealed;
                if (echo_is_on()) _exit(11);
                if (c.signal_number == 0) std::exit(7);
                std::string line;
                keyboard_read_line_unprompted(line);
                finish_if_signalled();  // where the program decides, once the read is back
              },
              c.signal_number);
          write_all(STDOUT_FILENO, ending);
          return echo_is_on() ? 0 : 13;
        },
        options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.ending);
  }
}

// A stop at a concealed question gives the echo back while stopped. Then
// either the job goes on ("fg"), and the question conceals again until
// SIGTERM ends it; or a shell's "kill %1" sends SIGTERM, then SIGCONT, and
// the read the stop cut short does not start again. Either way the program
// ends by SIGTERM with the echo back.
TEST(ConcealedTyping, StopBringsTheEchoBackAndContinueConcealsAgain) {
  for (bool killed_while_stopped : {false, true}) {
    SCOPED_TRACE(killed_while_stopped ? "kill %1" : "fg");
    ChildOptions options;
    options.via = Via::pty;
    options.echo = true;  // nothing is typed, so nothing is echoed
    options.timeout_seconds = 10;
    auto result = run_child(
        [&] {
          terminal_init(Encoding::utf8);
          pid_t job = test::start_foreground_job([] {
            console_init();
            ConcealedTyping concealed;
            std::string line;
            keyboard_read_line_unprompted(line);
            finish_if_signalled();  // where the program decides, once the read is back
            return 12;
          });
          auto echo_is_off = [] { return !echo_is_on(); };
          if (job < 0 || !test::soon(echo_is_off)) return 20;
          test::signal_when_blocked(job, SIGTSTP);
          int status = 0;
          if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 21;
          if (!echo_is_on()) return 22;
          if (killed_while_stopped) {
            kill(job, SIGTERM);
            kill(job, SIGCONT);
          } else {
            kill(job, SIGCONT);
            if (!test::soon(echo_is_off)) return 23;
            kill(job, SIGTERM);
          }
          waitpid(job, &status, 0);
          return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM && echo_is_on() ? 0 : 24;
        },
        options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0);
  }
}

}  // namespace
}  // namespace talvenik
