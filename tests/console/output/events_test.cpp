/*
 * Checks what wait_for_event reports for keys, descriptors, signals, resizes and deadlines, and
 * where key_complete says a key ends. Most waits run in a child process, since they install signal
 * handlers, raise signals or change terminal modes; the child prints the event's name and the test
 * compares the text. A child that expects a signal installs its handlers first. The long deadlines
 * only bound a failing run, while the short ones are meant to pass.
 */
#include "console/output/events.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <string>

#include "console/output/clock.hpp"
#include "console/output/signals.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_modes.hpp"
#include "console/output/window_size.hpp"
#include "talvenik/terminal.hpp"
#include "tests/support/child_run.hpp"
#include "tests/support/pty_session.hpp"

namespace talvenik {
namespace {

using test::ChildOptions;
using test::run_child;
using test::Via;

// Nanoseconds in a millisecond. Deadlines are points on the monotonic_ns() clock, not durations,
// so a wait of 50 ms ends at monotonic_ns() + 50 * ms.
constexpr std::int64_t ms = 1'000'000;

// There is no default case, so a compiler that checks enum switches can point out a kind added
// later; until it has a case here it shows as "?".
const char* name_of(EventKind kind) {
  switch (kind) {
    case EventKind::key:
      return "key";
    case EventKind::input_ended:
      return "input_ended";
    case EventKind::input_failed:
      return "input_failed";
    case EventKind::resized:
      return "resized";
    case EventKind::resumed:
      return "resumed";
    case EventKind::child:
      return "child";
    case EventKind::descriptor:
      return "descriptor";
    case EventKind::hang_up:
      return "hang_up";
    case EventKind::ending_signal:
      return "ending_signal";
    case EventKind::timeout:
      return "timeout";
  }
  return "?";
}

// The keys typed after the first stay for the shell, which reads them as a
// line once the modes are left.
TEST(Events, AKeyIsReadAndTheRestStays) {
  // A key takes as many bytes as its own form asks for. The mouse report is ESC [ M and three
  // bytes more, so the first six bytes of that case are the key and "click\n" is left.
  const struct {
    const char* typed;
    const char* key;
    const char* rest;
  } cases[] = {
      {"xecho burst\n", "x", "echo burst\n"},
      {"\x1b[Aup\n", "\x1b[A", "up\n"},                    // an arrow
      {"\x1b[M !!click\n", "\x1b[M !!", "click\n"},        // a mouse report
      {"\xc3\xa9t\xc3\xa9\n", "\xc3\xa9", "t\xc3\xa9\n"},  // a UTF-8 character
      {"\x1b[\nnext\n", "\x1b[\n", "next\n"},              // a line end ends any key
      {"\x13stopped?\n", "\x13", "stopped?\n"},            // Ctrl-S, no flow control
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ChildOptions options;
    options.via = Via::pty;
    options.input = c.typed;  // typed at once, once the child waits
    auto result = run_child(
        [] {
          terminal_init(Encoding::utf8);
          enter_terminal_modes({.keys = true});
          const Event event = wait_for_event(monotonic_ns() + 10'000 * ms, {.keys = STDIN_FILENO});
          leave_terminal_modes();
          char rest[64];
          const ssize_t got = read(STDIN_FILENO, rest, sizeof rest);
          write_all(STDOUT_FILENO, std::string("|") + name_of(event.kind) + "|" +
                                       std::string(event.key()) + "|" +
                                       std::string(rest, got > 0 ? static_cast<size_t>(got) : 0));
          return 0;
        },
        options);
    EXPECT_EQ(result.exit_code, 0);
    // Entering and leaving the modes may write to the same terminal, so the comparison starts at
    // the first bar, which the child prints just before the event's name.
    const std::string out = result.out.substr(result.out.find('|'));
    EXPECT_EQ(out, std::string("|key|") + c.key + "|" + c.rest);
  }
}

TEST(KeyComplete, OneKeyIsOneByteASequenceOrACharacter) {
  // A lone ESC is incomplete because a sequence may follow, and ESC [ runs on until a final byte
  // such as A, C or M. A UTF-8 lead byte waits for its continuation bytes: "\xe2\x94" lacks one of
  // three. Bytes that cannot become a character count as complete, so that a wait does not hang on
  // them: "\xc3x" has no continuation byte, and "\xff" is no lead byte.
  const struct {
    std::string_view bytes;
    bool complete;
  } cases[] = {
      {"", false},
      {"x", true},
      {"\r", true},
      {"\x1b", false},
      {"\x1bx", true},
      {"\x1b[", false},
      {"\x1b[1", false},
      {"\x1b[1;5", false},
      {"\x1b[A", true},
      {"\x1b[1;5C", true},
      {"\x1b[M", false},
      {"\x1b[M !", false},
      {"\x1b[M !!!", true},
      {"\x1b[<0;3;4M", true},
      {"\x1bO", false},
      {"\x1bOP", true},
      {"\xc3", false},
      {"\xc3\xa9", true},
      {"\xe2\x94", false},
      {"\xe2\x94\x80", true},
      {"\xf0\x9f\x98", false},
      {"\xf0\x9f\x98\x80", true},
      {"\xc3x", true},
      {"\xff", true},
  };
  for (const auto& c : cases) EXPECT_EQ(key_complete(c.bytes), c.complete) << c.bytes;
}

// What one wait gives, with the program's signal handlers, in a child.
std::string first_event(const std::function<EventSources()>& sources, std::int64_t wait_ms) {
  auto result = run_child([&] {
    install_signal_handlers();
    // Called here, in the child, so that the descriptors are opened in the process that waits on
    // them.
    const EventSources from = sources();
    const std::int64_t start = monotonic_ns();
    const Event event = wait_for_event(start + wait_ms * ms, from);
    // With wait_ms -5 the deadline is already past and any elapsed time is at least -5 ms, so the
    // suffix is printed at once. With 5000 an event that is ready returns long before, and there
    // is no suffix.
    const bool waited = monotonic_ns() - start >= wait_ms * ms;
    std::printf("%s%s", name_of(event.kind), waited ? " after the deadline" : "");
    return 0;
  });
  return result.out;
}

// Returns the read end, which the caller owns, or -1 on failure. The bytes are written before
// anyone reads, so they must fit in the pipe's own buffer.
int pipe_with(std::string_view bytes) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  if (write(ends[1], bytes.data(), bytes.size()) < 0) return -1;
  // With the write end closed an empty pipe is at its end; otherwise it stays open, and a reader
  // sees the bytes without an end of input behind them.
  if (bytes.empty()) close(ends[1]);
  return ends[0];
}

TEST(Events, EachSourceHasItsEvent) {
  const struct {
    const char* name;
    std::function<EventSources()> sources;
    std::int64_t wait_ms;
    std::string seen;
  } cases[] = {
      {"nothing: the deadline", [] { return EventSources{}; }, 50, "timeout after the deadline"},
      {"a deadline already past: one look", [] { return EventSources{}; }, -5,
       "timeout after the deadline"},
      {"keys at their end", [] { return EventSources{.keys = open("/dev/null", O_RDONLY)}; }, 5000,
       "input_ended"},
      {"keys from a pipe", [] { return EventSources{.keys = pipe_with("k")}; }, 5000, "key"},
      {"the extra descriptor", [] { return EventSources{.extra = pipe_with("lines")}; }, 5000,
       "descriptor"},
      {"a closed descriptor", [] { return EventSources{.keys = 99}; }, 5000, "input_failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_event(c.sources, c.wait_ms), c.seen);
  }
}

// A key read into a room of the caller's (the lock's locked page) is there,
// and none of its bytes in the event itself.
TEST(Events, AKeyReadIntoTheCallersRoomIsThereAlone) {
  std::array<char, 8> room{};
  const Event event =
      wait_for_event(monotonic_ns() + 5000 * ms, {.keys = pipe_with("\x1b[Ax"), .key_room = room});
  EXPECT_EQ(name_of(event.kind), std::string("key"));
  EXPECT_EQ(event.key(), "\x1b[A");
  // The fourth byte is still zero, so the "x" behind the arrow was not read into the room. The
  // length 4 is given because a plain literal would stop at the NUL.
  EXPECT_EQ(std::string(room.data(), 4), std::string("\x1b[A\0", 4));
  EXPECT_TRUE(std::all_of(event.bytes.begin(), event.bytes.end(), [](char c) { return c == 0; }));
}

// Every signal that would end the program is an ending signal, and stays the
// event of every later wait; SIGHUP is a hang-up.
TEST(Events, AnEndingSignalIsTheEventOfEveryLaterWait) {
  for (int signal_number : {SIGINT, SIGTERM, SIGUSR1, SIGALRM, SIGRTMIN + 3, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    auto result = run_child([&] {
      // Before the raise: by default each of these signals would end the child with nothing
      // printed.
      install_signal_handlers();
      raise(signal_number);
      for (int wait = 0; wait < 2; ++wait) {
        // Without a deadline, a signal forgotten after the first wait would leave the second one
        // waiting, not merely give another kind.
        const Event event = wait_for_event(no_deadline);
        std::printf("%s %d;", name_of(event.kind), event.signal_number);
      }
      return 0;
    });
    const std::string kind = signal_number == SIGHUP ? "hang_up " : "ending_signal ";
    EXPECT_EQ(result.out, kind + std::to_string(signal_number) + ";" + kind +
                              std::to_string(signal_number) + ";");
  }
}

// A resize during a long wait ends the wait early, is reported once, and the
// new size is there to be read.
TEST(Events, AResizeEndsAWaitAndIsReportedOnce) {
  ChildOptions options;
  options.via = Via::pty;
  test::PtySession session(
      [] {
        install_signal_handlers();
        // Tells the test that the handlers are in place; flushed, since the child prints nothing
        // more until both waits are over.
        std::printf("ready\n");
        std::fflush(stdout);
        const Event first = wait_for_event(monotonic_ns() + 10'000 * ms);
        // A resize reported twice would end this wait too; 100 ms with nothing to report gives the
        // timeout.
        const Event second = wait_for_event(monotonic_ns() + 100 * ms);
        WindowSize geometry = window_size();
        std::printf("%s then %s, %d x %d\n", name_of(first.kind), name_of(second.kind),
                    geometry.rows, geometry.cols);
        return 0;
      },
      options);
  ASSERT_TRUE(session.read_until_text("ready\n", 10));
  // The resize must come while the child is inside its first wait, not between the "ready" line
  // and that wait.
  ASSERT_TRUE(session.read_until_blocked(10));
  session.resize(40, 120);
  auto result = session.finish(10);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("resized then timeout, 40 x 120\n"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace talvenik
