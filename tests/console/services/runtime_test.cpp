// Services that end the program or read the keyboard, each run in a child.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

#include "console/output/sys.hpp"
#include "console/services/services_fixture.hpp"
#include "support/child_options.hpp"
#include "support/child_run.hpp"
#include "support/temp_files.hpp"
#include "talvenik/arguments.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/keyboard_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/pause.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/stop.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"
#include "tests/console/output/blocked.hpp"

namespace talvenik {
namespace {

using test::ChildOptions;
using test::ChildResult;
using test::run_child;
using test::Via;

// A child set up as a program of the suite named "svc", with no arguments.
ChildResult run_as_program(const std::function<void()>& body, const ChildOptions& options = {}) {
  // The body runs in a child process, so a service that ends the program ends only the child. The
  // 0 is returned only if the body comes back; a status of 1 in a test therefore comes from the
  // service itself.
  return run_child(
      [&] {
        // The name given here is the "svc" that opens the error messages the tests expect.
        set_program_name("svc");
        terminal_init(Encoding::utf8);
        console_init();
        char program[] = "svc";
        char* argv[] = {program, nullptr};
        services_init(1, argv, 1);
        body();
        return 0;
      },
      options);
}

// Every write but the one of the message finds the disk full.
ssize_t disk_full(int fd, const void* data, std::size_t size) {
  if (fd == STDERR_FILENO) return ::write(fd, data, size);
  // The caller learns the reason from errno alone, as after a real write(), and that reason
  // becomes the "No space left on device" of the message.
  errno = ENOSPC;
  return -1;
}

TEST(RuntimeErrors, EndTheProgramWithOneLineAndStatus1) {
  test::ServicesFolder folder;
  const std::string missing = folder.file("missing.txt");
  const std::string empty = folder.file("empty.txt");
  test::write_file(empty, "");
  // The message is compared with the whole of stderr, so a second line or a stray word fails the
  // case. It names the file in parentheses where the unit has one; the unit that was never opened
  // has none.
  struct Case {
    std::string what;
    std::function<void()> body;
    std::string message;
  } cases[] = {
      {"a failed open",
       [&] { unit_open_or_stop(7, missing, OpenKind::existing, Access::sequential, 80); },
       "svc: cannot open unit 7 (" + missing + "): No such file or directory\n"},
      {"an open on a drive that is not there",
       [&] { unit_open_or_stop(7, "A:\\X.DAT", OpenKind::either, Access::sequential, 80); },
       "svc: cannot open unit 7 (A:\\X.DAT): no such drive\n"},
      {"the end of a file",
       [&] {
         // The file has no line at all, so the first read already meets its end.
         unit_open_or_stop(7, empty, OpenKind::existing, Access::sequential, 80);
         FixedText<4> line;
         unit_read_line_or_stop(7, line);
       },
       "svc: end of file on unit 7 (" + empty + ")\n"},
      {"a write to an unconnected unit", [] { unit_write_record_or_stop(7, "x"); },
       "svc: cannot write unit 7: it is not connected\n"},
      {"a write to a full disk",
       [&] {
         unit_open_or_stop(7, empty, OpenKind::existing, Access::sequential, 80);
         // Set after the open, so that the failure belongs to the write. It is set in the child
         // and ends with it, which leaves the other cases their real writes.
         set_write_call(disk_full);
         unit_write_record_or_stop(7, "x");
       },
       "svc: cannot write unit 7 (" + empty + "): No space left on device\n"},
      {"the end of keyboard input",
       [] {
         // The child is run without any input, so the first read finds the end.
         FixedText<10> answer;
         keyboard_read_text_or_stop(answer);
       },
       "svc: end of input on the keyboard\n"},
      {"the end of input at the pause", [] { pause_for_command(); },
       "svc: end of input at the pause\n"},
      {"the end of input at a file name question",
       [] { unit_open_or_stop(7, "", OpenKind::new_file, Access::sequential, 80); },
       "svc: cannot open unit 7: end of input at the file name\n"},
  };
  for (const Case& c : cases) {
    const ChildResult result = run_as_program(c.body);
    EXPECT_EQ(result.exit_code, 1) << c.what;
    EXPECT_EQ(result.err, c.message) << c.what;
  }
}

TEST(StopWith, EndsThePendingLineThenWritesTheTextWithStatus0) {
  // The first character of a record is not shown, but the text of stop_with() is written whole. So
  // " a" and " b" give "a", a line end and "b", which is still pending; the stop then ends that
  // line and writes "Bye" on its own.
  struct Case {
    std::vector<std::string_view> records;
    std::string_view text;
    std::string out;
  } cases[] = {
      {{}, " ", " \r\n"},
      {{" last line"}, " ", "last line\r\n \r\n"},
      {{" a", " b"}, "Bye", "a\r\nb\r\nBye\r\n"},
  };
  for (const Case& c : cases) {
    const ChildResult result = run_as_program([&] {
      // Without records no line is pending, and the output must not begin with a line end.
      if (!c.records.empty()) console_write(c.records, Stay::no);
      stop_with(c.text);
    });
    EXPECT_EQ(result.exit_code, 0) << c.text;
    EXPECT_EQ(result.out, c.out) << c.text;
  }
}

TEST(StopWith, AFailedWriteIsNoSuccess) {
  const ChildResult result = run_as_program([] {
    // With the descriptor closed the write of the text must fail, and the status becomes 1 where
    // stop_with() otherwise ends with 0.
    close(STDOUT_FILENO);
    stop_with(" ");
  });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("svc: cannot write to standard output"), std::string::npos)
      << result.err;
}

TEST(KeyboardText, FillsTheTextFromTheLeft) {
  // The text has room for 6 characters and keeps that size: "abc" is filled up with three blanks,
  // and "abcdefgh" is cut to "abcdef". A last line without a line end still counts as an answer,
  // with status 0.
  struct Case {
    std::string input;
    int status;  // the sign only
    std::string text;
  } cases[] = {
      {"abc\n", 0, "abc   "}, {"abcdefgh\r\n", 0, "abcdef"},
      {"\n", 0, "      "},    {"no end", 0, "no end"},
      {"", -1, "......"},  // untouched at the end of input
  };
  for (const Case& c : cases) {
    const ChildResult result = run_as_program(
        [&] {
          std::string text = "......";
          const int status = keyboard_read_text(text);
          // The two comparisons reduce the status to -1, 0 or 1, so the cases do not depend on its
          // exact value. The brackets make the blanks at the end visible when a case fails.
          std::string report = std::to_string((status > 0) - (status < 0)) + "[" + text + "]";
          write_all(STDERR_FILENO, report);
        },
        test::child_options(c.input));
    EXPECT_EQ(result.err, std::to_string(c.status) + "[" + c.text + "]") << c.input;
  }
}

// Where a dialogue program waits for a line, an ending signal ends it, by
// the signal: one that comes during the read, and one that came before it,
// for which the read does not wait.
TEST(KeyboardText, AnEndingSignalEndsTheProgramThere) {
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "before the read" : "during the read");
    ChildOptions options;
    options.via = Via::pty;  // nothing is typed: the read waits
    // A read that the signal did not end would wait for good, since no input comes; the limit
    // turns that into a failed test.
    options.timeout_seconds = 5;
    const ChildResult result = run_as_program(
        [&] {
          if (before)
            raise(SIGTERM);
          else
            test::signal_when_blocked(getpid(), SIGTERM);
          std::string text = "......";
          keyboard_read_text(text);
          write_all(STDERR_FILENO, "not ended");
        },
        options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(result.err, "");
  }
}

// Opens unit 7 under a blank name as a new file and says how it went.
void open_blank_name() {
  // Unlike unit_open_or_stop(), this call hands the status back, so a test can see the end of
  // input as a value and the program goes on.
  const int status = unit_open(7, "", OpenKind::new_file, Access::sequential, 80);
  write_all(STDERR_FILENO, "status " + std::to_string((status > 0) - (status < 0)));
}

// There is no line end after the last blank: the question stays pending while the answer is
// awaited.
const std::string question =
    "File name missing or blank - please enter file name\r\n"
    "UNIT 7? ";

TEST(BlankFileName, IsAskedOnTheConsoleUntilTheAnswerIsNotBlank) {
  test::ServicesFolder folder;
  // The empty line and the line of three blanks each bring the question again, and the third
  // answer names the file. That makes three questions, each with its line ended once.
  const ChildResult result = run_as_program(
      open_blank_name, test::child_options("\n   \nasked.txt\n", folder.file(""), Via::pty));
  EXPECT_EQ(result.exit_code, 0);
  // Over a terminal the report on stderr shows too.
  EXPECT_EQ(result.out, question + "\r\n" + question + "\r\n" + question + "status 0");
  EXPECT_TRUE(test::file_exists(folder.file("asked.txt")));
}

TEST(BlankFileName, TakesAtMost80CharactersOfTheAnswer) {
  test::ServicesFolder folder;
  // Of the 100 characters typed the first 80 become the name; the other 20 are dropped without an
  // error or a second question.
  const ChildResult result = run_as_program(
      open_blank_name, test::child_options(std::string(100, 'n') + "\n", folder.file("")));
  EXPECT_EQ(result.err, "status 0");
  EXPECT_TRUE(test::file_exists(folder.file(std::string(80, 'n'))));
}

TEST(BlankFileName, ReportsTheEndOfInputAsTheEndOfAFile) {
  const ChildResult result = run_as_program(open_blank_name, test::child_options(""));
  EXPECT_EQ(result.err, "status -1");
  // The question stands there once: the end of input is not taken for a blank answer, which would
  // ask again without end.
  EXPECT_EQ(result.out, question);
}

TEST(BlankFileName, ABlankArgumentIsUsedUpAndTheNameAsked) {
  test::ServicesFolder folder;
  // Calls run_child() itself because run_as_program() passes no arguments. The first open takes
  // the blank argument, finds no name in it and asks, which gives "typed.txt". The second takes
  // "later.txt" and needs no answer; the input holds only one line.
  const ChildResult result = run_child(
      [] {
        char program[] = "svc", blank[] = " ", later[] = "later.txt";
        char* argv[] = {program, blank, later, nullptr};
        services_init(3, argv, 1);
        open_blank_name();
        // Frees unit 7, so that the second open starts as the first did, from a unit without a
        // file.
        unit_close(7, true);
        open_blank_name();
        return 0;
      },
      test::child_options("typed.txt\n", folder.file("")));
  EXPECT_EQ(result.err, "status 0status 0");
  EXPECT_TRUE(test::file_exists(folder.file("typed.txt")));
  EXPECT_TRUE(test::file_exists(folder.file("later.txt")));
}

}  // namespace
}  // namespace talvenik
