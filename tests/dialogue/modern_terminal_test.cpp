// terminal_modern: the colour strip the environment asks for, and the
// attributes reset on every way out; without it, the faithful bytes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/child_options.hpp"
#include "support/child_run.hpp"
#include "talvenik/heading.hpp"
#include "talvenik/output.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/stop.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {
namespace {

const std::string reset = "\x1b[0m";

enum class End { normal, run_time_error, signal };

// A coloured prompt, then the end asked for.
test::ChildResult run(bool modern, End end, std::vector<std::string> env = {}) {
  test::ChildOptions options = test::on_terminal({"yes"});
  options.env = std::move(env);
  return test::run_child(
      [&]() -> int {
        terminal_init(Encoding::cp437);
        if (modern) terminal_modern();
        console_init();
        set_default_colors();
        char answer = ' ';
        read_answer("Q", std::span<char>(&answer, 1));
        if (end == End::run_time_error) stop_with_error("gave up");
        if (end == End::signal) raise(SIGTERM);
        console_write({" done"}, Stay::no);
        // The next question is where the program ends on the signal.
        if (end == End::signal) read_answer("Q", std::span<char>(&answer, 1));
        std::exit(0);  // the program's normal end, not the child's quick one
      },
      options);
}

TEST(ModernTerminal, ResetsTheAttributesOnEveryWayOut) {
  const test::ChildResult normal = run(true, End::normal);
  EXPECT_EQ(normal.exit_code, 0);
  EXPECT_TRUE(normal.out.ends_with(reset)) << normal.out;

  const test::ChildResult error = run(true, End::run_time_error);
  EXPECT_EQ(error.exit_code, 1);
  EXPECT_NE(error.out.find(reset + "talvenik: gave up"), std::string::npos) << error.out;

  const test::ChildResult signalled = run(true, End::signal);
  EXPECT_EQ(signalled.signal, SIGTERM);
  EXPECT_TRUE(signalled.out.ends_with(reset)) << signalled.out;
  EXPECT_NE(signalled.out.find("done"), std::string::npos) << "the write after the signal is whole";
}

TEST(ModernTerminal, NoColorAndADumbTerminalGetNoColorSequences) {
  for (const char* env : {"NO_COLOR=1", "TERM=dumb"}) {
    SCOPED_TRACE(env);
    const test::ChildResult result = run(true, End::normal, {env});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out.find("\x1b["), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Q => "), std::string::npos) << result.out;
  }
}

// Over pipes the text colour record after a prompt continues its line: a
// dropped colour record takes its "+" with it. A dumb terminal, which
// cannot clear, gets no control sequence at all.
TEST(ModernTerminal, ADroppedColorRecordLeavesNothingBehind) {
  const struct {
    const char* env;
    std::string out;
  } cases[] = {
      {"NO_COLOR=1", "\r\x1b[2J\x1b[H\r\nQ => \r\ndone"},
      {"TERM=dumb", "\r\nQ => \r\ndone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    test::ChildOptions options = test::child_options("yes\n");
    options.env = {c.env};
    const test::ChildResult result = test::run_child(
        [] {
          terminal_init(Encoding::cp437);
          terminal_modern();
          console_init();
          set_default_colors();
          write_heading(" ", "B_");
          char answer = ' ';
          read_answer("Q", std::span<char>(&answer, 1));
          console_write({" done"}, Stay::no);
          return 0;
        },
        options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.out);
  }
}

TEST(ModernTerminal, IsOffByDefault) {
  const test::ChildResult result = run(false, End::normal, {"NO_COLOR=1"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("\x1b[0;37;44m"), std::string::npos) << result.out;
  EXPECT_FALSE(result.out.ends_with(reset)) << result.out;
}

}  // namespace
}  // namespace talvenik
