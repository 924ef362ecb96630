/*
 * Replaces the write call with a scripted function, so that interruptions, short writes and hard
 * errors reach the writers in a chosen order. The fixture's tests share three globals: each call
 * uses up one step of the script, and the bytes it takes are added to one string and also kept as
 * one entry per call. Tests in which the program ends, or its standard output is changed, run in a
 * child process, where a changed descriptor or handler cannot disturb the test runner. The parent
 * then compares the exit status with the text that came out.
 */
#include "console/output/sys.hpp"
#include "talvenik/program_name.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"
#include "tests/support/child_run.hpp"

namespace talvenik {
namespace {

// What the faked write call does on each call: take at most `take` bytes, or
// fail with `error`.
struct Call {
  ssize_t take;
  int error = 0;
};

// 1 MiB, more than the fixture's tests offer in one call: the longest text, 10000 glyphs, is 30000
// bytes in UTF-8. A step with it therefore takes the whole of what is offered.
constexpr ssize_t all = 1 << 20;

std::deque<Call> script;
std::string written;
std::deque<std::string> calls;

ssize_t scripted_write(int, const void* data, std::size_t size) {
  // Once the script has run out, calls take everything, so the tests of translation need no
  // script.
  Call call = script.empty() ? Call{all} : script.front();
  if (!script.empty()) script.pop_front();
  // A failing step records nothing, so `calls` counts the calls that took bytes, not the attempts.
  if (call.error) {
    errno = call.error;
    return -1;
  }
  // With `take` 0 and no error this returns 0, the "nothing taken" case, which write_all must
  // report as EIO instead of trying for ever.
  std::size_t taken = std::min(size, static_cast<std::size_t>(call.take));
  written.append(static_cast<const char*>(data), taken);
  calls.emplace_back(static_cast<const char*>(data), taken);
  return static_cast<ssize_t>(taken);
}

class FakedWrite : public testing::Test {
 protected:
  void SetUp() override {
    // The globals outlive a test, so what the last one left must go first.
    written.clear();
    calls.clear();
    script.clear();
    set_write_call(scripted_write);
  }
  // Other tests in this process write for real, so the fake must not outlast the fixture.
  void TearDown() override { set_write_call(nullptr); }
};

TEST_F(FakedWrite, WriteAllRetriesInterruptionsAndShortWrites) {
  const struct {
    const char* name;
    std::deque<Call> script;
    bool ok;
    int error;
    std::string_view written;
  } cases[] = {
      {"in one go", {{all}}, true, 0, "hello"},
      {"interrupted first", {{0, EINTR}, {all}}, true, 0, "hello"},
      {"short writes", {{2}, {1}, {0, EINTR}, {all}}, true, 0, "hello"},
      {"would block", {{2}, {0, EAGAIN}, {0, EAGAIN}, {all}}, true, 0, "hello"},
      {"hard error", {{0, EIO}}, false, EIO, ""},
      {"closed pipe after a part", {{2}, {0, EPIPE}}, false, EPIPE, "he"},
      {"nothing taken", {{0}}, false, EIO, ""},
  };
  // In "short writes" the offers must be "hello", "llo", "lo" and, after the interruption, "lo"
  // again: a retry that began at the wrong byte would show in `written`.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    written.clear();
    script = c.script;
    errno = 0;
    EXPECT_EQ(write_all(1, "hello"), c.ok);
    // After a success errno may still hold the EINTR or EAGAIN of a step that was retried, so it
    // counts for failures alone.
    if (!c.ok) {
      EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(written, c.written);
  }
}

TEST_F(FakedWrite, TerminalWriteTranslatesInOneWriteCall) {
  // The input is in code page 437: \xdb goes out as three bytes in UTF-8, unchanged for cp437 and
  // as "#" for ASCII. Escape sequences and control bytes pass through as they are.
  const struct {
    Encoding encoding;
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {Encoding::utf8, "\x1b[03;07H\xdb", "\x1b[03;07H\u2588"},
      {Encoding::utf8, "\r\n\f\b \r\xc9\xcd\xfa\xf9\a", "\r\n\f\b \r\u2554\u2550\u00b7\u2219\a"},
      {Encoding::cp437, "\x1b[03;07H\xdb\xb0", "\x1b[03;07H\xdb\xb0"},
      {Encoding::utf8, "\r\x1b[03;07H\xdb", "\r\x1b[03;07H\u2588"},
      {Encoding::cp437, "\r\n\xdb", "\r\n\xdb"},
      {Encoding::ascii, "\x1b[03;07H\xdb\xc9\xcd\xba", "\x1b[03;07H#+-|"},
  };
  for (const auto& c : cases) {
    calls.clear();
    terminal_init(c.encoding);
    terminal_write(c.in);
    // This has to stop the test, since front() of an empty deque is undefined.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front(), c.out);
  }
  // The encoding is kept for the whole process, so it is put back after the last case.
  terminal_init(Encoding::utf8);
}

TEST_F(FakedWrite, TerminalWriteWithoutColorsKeepsTheCursorAndTheGlyphs) {
  terminal_init(Encoding::utf8);
  terminal_strip_colors(true);
  // The colour sequence \x1b[33m is cut between the two writes. Its start must be held back until
  // the second write shows what it is, or "\x1b[3" or "3m" would end up in the output.
  terminal_write("\x1b[0;1;32;40m\x1b[2J\x1b[01;01H\xdb\x1b[3");
  terminal_write("3m\x1b[02;02H\xfa");
  terminal_strip_colors(false);
  EXPECT_EQ(written, "\x1b[2J\x1b[01;01H\u2588\x1b[02;02H\u00b7");
}

TEST_F(FakedWrite, TerminalWriteOfALongTextKeepsEveryByte) {
  terminal_init(Encoding::utf8);
  std::string in(10000, '\xdb');
  terminal_write(in);
  std::string expected;
  for (std::size_t i = 0; i < in.size(); ++i) expected += "\u2588";
  EXPECT_EQ(written, expected);
}

TEST_F(FakedWrite, TerminalWriteOfALongTextGoesInPiecesInOrder) {
  terminal_init(Encoding::cp437);
  std::string in = std::string(4000, 'a') + std::string(5000, 'b');
  terminal_write(in);
  EXPECT_EQ(written, in);
  // 9000 bytes make pieces of 4096, 4096 and 808.
  ASSERT_EQ(calls.size(), 3u);  // 4096 bytes of input at most in each
  EXPECT_EQ(calls[0], std::string(4000, 'a') + std::string(96, 'b'));
  terminal_init(Encoding::utf8);
}

// What the descriptor takes at once, and no more: a writer that keeps the
// rest (the lock, for a terminal that is behind) is not held here.
TEST_F(FakedWrite, WriteWithoutWaitingTakesWhatGoesAtOnce) {
  const struct {
    const char* name;
    std::deque<Call> script;
    std::size_t taken;
  } cases[] = {
      {"in one go", {{all}}, 5},
      {"interrupted, then short, then behind", {{0, EINTR}, {3}, {0, EAGAIN}, {all}}, 3},
      {"behind", {{0, EAGAIN}, {all}}, 0},
      {"a hard error", {{1}, {0, EIO}, {all}}, 1},
  };
  // The fake ignores the descriptor, but write_without_waiting gets a real one, opened just for
  // this, so nothing done to it touches the runner's own output.
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  // The {all} after a failing step is there to be left over: a writer that tried again after
  // EAGAIN would take 5 bytes instead of 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script = c.script;
    written.clear();
    EXPECT_EQ(write_without_waiting(null, "hello"), c.taken);
    EXPECT_EQ(written, std::string("hello").substr(0, c.taken));
  }
  close(null);
}

TEST(TerminalWrite, HardErrorEndsTheProgramWithAMessage) {
  auto fail_to_write = [] {
    set_program_name("/usr/local/bin/saver1");
    set_write_call([](int fd, const void* data, std::size_t size) -> ssize_t {
      // The message itself goes to standard error, so that descriptor must keep working.
      if (fd == 2) return ::write(fd, data, size);
      errno = EIO;
      return -1;
    });
    terminal_init(Encoding::utf8);
    terminal_write("x");
  };
  // The pattern is anchored at both ends, so the message must be all there is, with the
  // directories cut off the program's name.
  EXPECT_EXIT(
      fail_to_write(), testing::ExitedWithCode(1),
      std::string("^saver1: cannot write to standard output: ") + std::strerror(EIO) + "\n$");
}

// argv[0] is whatever the program's starter chose (exec -a): the name that
// begins every message shows its control bytes as "_".
TEST(Fatal, NamesTheProgramWithoutItsControlBytes) {
  auto fail_as = [] {
    set_program_name("/usr/bin/x\x1b[2Jy\x1b]0;z\a");
    fatal("cannot go on");
  };
  EXPECT_EXIT(fail_as(), testing::ExitedWithCode(1), "^x_\\[2Jy_]0;z_: cannot go on\n$");
}

TEST(TerminalWrite, ClosedPipeIsAnErrorNotASilentEnd) {
  auto write_to_closed_pipe = [] {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    // With no reader left, a write raises SIGPIPE, whose default action would end the program
    // without a word.
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    set_program_name("saver2");
    terminal_init(Encoding::utf8);
    console_init();  // with the program's signal handlers
    // Commands the program starts must get the default action back at exec.
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    // An ignored signal stays ignored across exec, while one with a handler is reset to the
    // default.
    if (now.sa_handler == SIG_IGN) std::abort();
    terminal_write("x");
  };
  EXPECT_EXIT(
      write_to_closed_pipe(), testing::ExitedWithCode(1),
      std::string("^saver2: cannot write to standard output: ") + std::strerror(EPIPE) + "\n$");
}

// Another program sharing the descriptor may have left it non-blocking: a
// reader slower than the writer then makes the write fail with EAGAIN.
TEST(TerminalWrite, NonBlockingOutputWaitsAndLosesNothing) {
  std::string text;
  // Over 1 MiB, more than a pipe usually holds, so the writer meets a full one. The running
  // numbers make a lost or repeated stretch visible.
  for (int i = 0; text.size() < (1 << 20); ++i) text += std::to_string(i) + ' ';
  auto result = test::run_child([&] {
    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    terminal_init(Encoding::cp437);
    terminal_write(text);
    return 0;
  });
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Not EXPECT_EQ, which would print both texts in full on a failure.
  EXPECT_TRUE(result.out == text) << result.out.size() << " bytes of " << text.size();
}

TEST(Fatal, OneLineNamingTheProgram) {
  EXPECT_EXIT(
      {
        set_program_name("shadewalk");
        fatal("end of input at the seed prompt");
      },
      testing::ExitedWithCode(1), "^shadewalk: end of input at the seed prompt\n$");
}

}  // namespace
}  // namespace talvenik
