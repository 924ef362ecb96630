#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/output/sys.hpp"
#include "console/output/terminal_modes.hpp"
#include "console/services/services_fixture.hpp"
#include "support/child_options.hpp"
#include "support/child_run.hpp"
#include "support/temp_files.hpp"
#include "talvenik/keyboard_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/pause.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {
namespace {

using test::ChildResult;
using test::run_child;

const std::string pause_line =
    "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";

class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    // The interpreter writes its arguments, each followed by "|", to a log.
    interpreter_ = folder_.file("interpreter");
    test::write_file(interpreter_, "#!/bin/sh\nprintf '%s|' \"$@\" >> " + log() + "\n");
    chmod(interpreter_.c_str(), 0755);
  }
  std::string log() const { return folder_.file("log"); }
  std::string logged() const { return test::read_file(log()); }

  // Pauses in a child with COMSPEC as given (nullptr: unset), then says
  // "after" on stderr and returns 0.
  ChildResult pause(const std::string& input, const char* comspec, bool line_pending = false,
                    test::Via via = test::Via::pipes) {
    return run_child(
        [&] {
          set_program_name("svc");
          terminal_init(Encoding::utf8);
          console_init();
          if (comspec)
            setenv("COMSPEC", comspec, 1);
          else
            unsetenv("COMSPEC");
          if (line_pending) console_write({" question"}, Stay::no);
          pause_for_command();
          if (line_pending && !console().state().pending_line) return 2;
          write_all(STDERR_FILENO, "after");
          return 0;
        },
        test::child_options(input, folder_.file(""), via));
  }

  test::ServicesFolder folder_;
  std::string interpreter_;
};

TEST_F(Pause, RunsALineOfTwoOrMoreCharactersThroughComspec) {
  struct Case {
    std::string input;
    std::string logged;  // empty: nothing was run
  } cases[] = {
      {"\n", ""},
      {" \t  \t\n", ""},
      {"x\n", ""},
      {"x \t \n", ""},
      {"A:\n", "/c|A:|"},
      {"dir /w  \t\n", "/c|dir /w|"},
      {"  x\n", "/c|  x|"},
      {"type \x82t\x82.txt\n", "/c|type \xc3\xa9t\xc3\xa9.txt|"},  // in the host's encoding
      {std::string(200, 'c') + "\n", "/c|" + std::string(127, 'c') + "|"},
  };
  for (const Case& c : cases) {
    std::remove(log().c_str());
    const ChildResult result = pause(c.input, interpreter_.c_str());
    EXPECT_EQ(result.exit_code, 0) << c.input;
    EXPECT_EQ(result.out, pause_line) << c.input;
    EXPECT_EQ(result.err, "after") << c.input;
    EXPECT_EQ(logged(), c.logged) << c.input;
  }
}

TEST_F(Pause, UsesTheShellWithoutComspec) {
  for (const char* comspec : {static_cast<const char*>(nullptr), ""}) {
    const ChildResult result = pause("echo typed > out.txt\n", comspec);
    EXPECT_EQ(result.err, "after");
    EXPECT_EQ(test::read_file(folder_.file("out.txt")), "typed\n");
  }
}

TEST_F(Pause, GoesOnAfterAFailingCommand) {
  struct Case {
    std::string input;
    const char* comspec;
    std::string err;
  } cases[] = {
      {"exit 3\n", nullptr, "after"},
      {"no-such-command-here 2>/dev/null\n", nullptr, "after"},
      {"A:\n", "/no/such/interpreter",
       "svc: cannot run /no/such/interpreter: No such file or directory\nafter"},
      // COMSPEC is anyone's text: its control bytes do not reach the terminal.
      {"A:\n", "/no/\x1b[2J\x1b]0;such\a",
       "svc: cannot run /no/_[2J_]0;such_: No such file or directory\nafter"},
  };
  for (const Case& c : cases) {
    const ChildResult result = pause(c.input, c.comspec);
    EXPECT_EQ(result.exit_code, 0) << c.input;
    EXPECT_EQ(result.err, c.err) << c.input;
  }
}

// As with system(): Ctrl-C and Ctrl-\ while the command runs are the
// command's own; the program drops them and goes on to its next question.
TEST_F(Pause, CtrlCWhileTheCommandRunsIsTheCommands) {
  const ChildResult result = run_child(
      [&] {
        set_program_name("svc");
        terminal_init(Encoding::utf8);
        console_init();
        unsetenv("COMSPEC");
        pause_for_command();
        std::string next = "....";
        keyboard_read_text(next);  // where the program would end on a signal
        write_all(STDERR_FILENO, "after " + next);
        return 0;
      },
      test::child_options("kill -INT $PPID; kill -QUIT $PPID\nnext\n", folder_.file("")));
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.err, "after next");
}

TEST_F(Pause, TheCommandReadsTheRestOfTheInput) {
  const ChildResult result = pause("cat > got.txt\nthe rest\n", nullptr);
  EXPECT_EQ(result.err, "after");
  EXPECT_EQ(test::read_file(folder_.file("got.txt")), "the rest\n");
}

TEST_F(Pause, EndsAPendingLineFirstAndKeepsTheFlags) {
  const ChildResult result = pause("\n", nullptr, true);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "question\r\n" + pause_line);
}

// On a terminal the read is a console read as any other: the line still
// pending is ended before the user types.
TEST_F(Pause, OnATerminalItsReadEndsThePendingLine) {
  const ChildResult result = pause("\n", nullptr, true, test::Via::pty);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "question\r\n" + pause_line + "\r\n" + "after");
}

// The command starts as the program did: nothing held that the program
// holds for itself (a stop, while the terminal's modes are in force), no
// signal ignored that the program only drops (SIGXFSZ). The interpreter is
// cat, which keeps what it was given, where a shell would clear the mask.
TEST_F(Pause, TheCommandGetsTheMaskAndActionsTheProgramStartedWith) {
  const ChildResult result = run_child(
      [&] {
        set_program_name("svc");
        terminal_init(Encoding::utf8);
        console_init();
        setenv("COMSPEC", "/bin/cat", 1);
        enter_terminal_modes({.alternate_screen = true});
        pause_for_command();
        leave_terminal_modes();
        return 0;
      },
      test::child_options("/proc/self/status\n", folder_.file(""), test::Via::pty));
  EXPECT_EQ(result.exit_code, 0);
  const auto value_of = [&](const std::string& field) -> unsigned long long {
    const std::size_t at = result.out.find("\n" + field + ":\t");
    if (at == std::string::npos) return ~0ull;
    return std::stoull(result.out.substr(at + field.size() + 3, 16), nullptr, 16);
  };
  EXPECT_EQ(value_of("SigBlk"), 0u) << result.out;
  // Signals 1 to 31: above them the C library's spawn ignores two of its own
  // in the child.
  EXPECT_EQ(value_of("SigIgn") & 0x7fffffffull, 0u) << result.out;
}

}  // namespace
}  // namespace talvenik
