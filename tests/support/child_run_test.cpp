/*
 * Checks the child runner by what it reports back: exit status or signal, the bytes of the
 * streams, and the timeout. The RunChild cases fork a small lambda that prints what it saw of its
 * input and terminal, so the assertions run in the parent on the collected text. The RunProgram
 * cases use /bin/sh, or a path that does not exist, to cover the exec side.
 */
#include "support/child_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace talvenik::test {
namespace {

// The iterator's own descriptor on the folder is counted too, the same in every call, so two
// counts can be compared though one alone is a little high.
int open_fd_count() {
  int count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

bool any_child_left() {
  // waitpid on any child: ECHILD means none is left, waited for or not.
  int status;
  // A running child gives 0 and an ended one its id, which this call then reaps, so both count as
  // a child left.
  return waitpid(-1, &status, WNOHANG) != -1 || errno != ECHILD;
}

TEST(RunChild, ReportsExitCodeAndSignal) {
  struct Case {
    int (*body)();
    int exit_code, signal;
  };
  // std::exit(2) leaves from inside the body and must still report 2; a child ended by a signal
  // keeps exit_code at -1.
  for (Case c :
       {Case{[] { return 0; }, 0, 0}, Case{[] { return 3; }, 3, 0},
        Case{[]() -> int { std::exit(2); }, 2, 0}, Case{[] { return raise(SIGTERM); }, -1, SIGTERM},
        Case{[]() -> int { std::abort(); }, -1, SIGABRT}}) {
    ChildResult r = run_child(c.body);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.signal, c.signal);
    EXPECT_FALSE(r.timed_out);
  }
}

TEST(RunChild, PipesKeepStreamsApartAndEndTheInput) {
  ChildOptions options;
  // The second line has no line feed, so getline can hand it over only at end of input: an
  // unclosed pipe would leave the child waiting.
  options.input = "first\nsecond";
  ChildResult r = run_child(
      [] {
        std::string all, line;
        while (std::getline(std::cin, line)) all += "[" + line + "]";
        std::cout << all << (isatty(STDIN_FILENO) ? " tty" : " pipe");
        std::cerr << "to stderr";
        return 0;
      },
      options);
  EXPECT_EQ(r.out, "[first][second] pipe");
  EXPECT_EQ(r.err, "to stderr");
  EXPECT_EQ(r.exit_code, 0);
}

TEST(RunChild, PipedInputReachesAChildWritingToATerminal) {
  ChildOptions options;
  options.via = Via::piped_input;
  options.input = "first\nsecond";
  ChildResult r = run_child(
      [] {
        std::string all, line;
        while (std::getline(std::cin, line)) all += "[" + line + "]";
        std::cout << all << (isatty(STDIN_FILENO) ? " tty" : " pipe")
                  << (isatty(STDOUT_FILENO) ? " to tty\n" : " to pipe\n");
        return 0;
      },
      options);
  EXPECT_EQ(r.out, "[first][second] pipe to tty\n");  // unchanged: output processing is off
  EXPECT_EQ(r.exit_code, 0);
}

TEST(RunChild, PtyTypesLinesWhenAskedAndShowsExactBytes) {
  for (bool echo : {false, true}) {
    ChildOptions options;
    options.via = Via::pty;
    options.input = "12\n34\n";
    options.echo = echo;
    ChildResult r = run_child(
        [] {
          char line[32];
          // The flush shows the prompt before the child waits in fgets, and the line is typed
          // then. With echo the first round shows "a? 12", the echoed line feed and "<12>";
          // without it "<12>" follows the prompt directly.
          for (const char* prompt : {"a? ", "b? "}) {
            std::fputs(prompt, stdout);
            std::fflush(stdout);
            if (std::fgets(line, sizeof line, stdin) == nullptr) return 9;
            std::printf("<%.2s>\n", line);
          }
          std::printf("%d%d", isatty(STDIN_FILENO), isatty(STDOUT_FILENO));
          return 0;
        },
        options);
    // No CR is added to the line feeds: output processing is off.
    EXPECT_EQ(r.out, echo ? "a? 12\n<12>\nb? 34\n<34>\n11" : "a? <12>\nb? <34>\n11");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST(RunChild, PtySendsNoEndOfInput) {
  ChildOptions options;
  options.via = Via::pty;
  options.input = "only\n";
  // The child's loop ends at end of input alone, so the run lasts the whole timeout; one second
  // keeps it short.
  options.timeout_seconds = 1;
  ChildResult r = run_child(
      [] {
        char line[32];
        while (std::fgets(line, sizeof line, stdin) != nullptr) {
        }
        return 0;
      },
      options);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST(RunChild, TimeoutKillsAndLeavesNothingBehind) {
  int fds_before = open_fd_count();
  for (Via via : {Via::pipes, Via::pty}) {
    ChildOptions options;
    options.via = via;
    options.timeout_seconds = 0.3;
    ChildResult r = run_child(
        []() -> int {
          std::printf("started");
          // SIGKILL runs no exit handlers, so text still in the stdio buffer would be lost.
          std::fflush(stdout);
          while (true) pause();
        },
        options);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_EQ(r.out, "started");
  }
  EXPECT_EQ(open_fd_count(), fds_before);
  EXPECT_FALSE(any_child_left());
}

TEST(RunChild, OutputWrittenJustBeforeExitIsKept) {
  for (Via via : {Via::pipes, Via::pty}) {
    ChildOptions options;
    options.via = via;
    ChildResult r = run_child(
        [] {
          // More than a pipe holds by default on Linux (65536 bytes), so the single write can
          // finish only if the parent reads meanwhile.
          std::string big(100000, 'x');
          return write(STDOUT_FILENO, big.data(), big.size()) == 100000 ? 0 : 1;
        },
        options);
    EXPECT_EQ(r.out.size(), 100000u);
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST(RunProgram, RunsWithEnvironmentAndFolder) {
  ChildOptions options;
  options.env = {"TALVENIK_PROBE=seen"};
  options.cwd = "/tmp";
  ChildResult r =
      run_program({"/bin/sh", "-c", "printf '%s %s' \"$TALVENIK_PROBE\" \"$PWD\""}, options);
  EXPECT_EQ(r.out, "seen /tmp");
  EXPECT_EQ(r.exit_code, 0);
}

TEST(RunProgram, MissingProgramSaysSoWithStatus127) {
  ChildResult r = run_program({"/nonexistent/program"});
  EXPECT_EQ(r.exit_code, 127);
  EXPECT_NE(r.err.find("cannot run /nonexistent/program"), std::string::npos) << r.err;
}

TEST(RunProgram, ChildGetsTheDefaultBrokenPipeAction) {
  // Neither the runner nor whatever started it decides the child's action.
  ChildResult r = run_program({"/bin/sh", "-c", "kill -s PIPE $$; echo alive"});
  // An ignored signal stays ignored across exec: had the child inherited that, the shell would
  // outlive its own kill and print "alive".
  EXPECT_EQ(r.signal, SIGPIPE);
}

TEST(BuiltProgram, JoinsTheBuildFolder) {
  // ASSERT ends the test here, before a null pointer could reach the std::string below.
  ASSERT_NE(std::getenv("TALVENIK_BIN"), nullptr);
  EXPECT_EQ(built_program("savers/saver1"),
            std::string(std::getenv("TALVENIK_BIN")) + "/savers/saver1");
}

}  // namespace
}  // namespace talvenik::test
