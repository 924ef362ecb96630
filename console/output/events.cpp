#include "console/output/events.hpp"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "console/output/clock.hpp"
#include "console/output/escape_sequences.hpp"
#include "console/output/signals.hpp"
#include "console/output/terminal_modes.hpp"

namespace talvenik {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

Event of_kind(EventKind kind) {
  Event event;
  event.kind = kind;
  return event;
}

Event ending_event(int signal_number) {
  Event event = of_kind(signal_number == SIGHUP ? EventKind::hang_up : EventKind::ending_signal);
  event.signal_number = signal_number;
  return event;
}

bool any(const signal_notes::Notes& notes) {
  return notes.ending || notes.continued || notes.resized || notes.child;
}

// A noted signal as an event (one a call: the others stay noted), or
// timeout for none; a continue enters the modes again, and is an event when
// that changed the terminal.
Event noted_event(signal_notes::Notes& notes) {
  if (notes.ending) return ending_event(notes.ending);
  if (notes.continued) {
    notes.continued = false;
    if (resume_terminal_modes() || signal_notes::continues_reported())
      return of_kind(EventKind::resumed);
  }
  if (notes.resized) {
    notes.resized = false;
    return of_kind(EventKind::resized);
  }
  if (notes.child) {
    notes.child = false;
    return of_kind(EventKind::child);
  }
  return of_kind(EventKind::timeout);
}

// The terminal as it was, the stop, and the modes again: a stop held while
// they were in force (hold_stops) is taken here.
Event stop_here() {
  suspend_terminal_modes();
  signal_notes::take_the_stop();
  if (resume_terminal_modes()) return of_kind(EventKind::resumed);
  return of_kind(EventKind::timeout);
}

bool line_end(char byte) {
  return byte == '\n' || byte == '\r';
}

// One key from `fd`, which has something to read, into `room` (empty: the
// event's own bytes); timeout when the read was cut short before its first
// byte.
Event read_key(int fd, std::span<char> room) {
  Event event = of_kind(EventKind::key);
  if (!room.empty()) event.room = room.data();
  char* const into = room.empty() ? event.bytes.data() : room.data();
  const std::size_t longest =
      room.empty() ? Event::longest_key : std::min(room.size(), Event::longest_key);
  while (event.size < longest) {
    const ssize_t got = read(fd, into + event.size, 1);
    if (got == 1) {
      const char byte = into[event.size++];
      pollfd more{fd, POLLIN, 0};
      if (line_end(byte) || key_complete(event.key()) || poll(&more, 1, 0) <= 0) break;
      continue;
    }
    if (got < 0 && errno == EINTR && event.size > 0) continue;
    if (event.size > 0) break;
    if (got == 0) return of_kind(EventKind::input_ended);
    if (errno == EINTR || errno == EAGAIN) return of_kind(EventKind::timeout);
    event.kind = EventKind::input_failed;
    event.error = errno;
    return event;
  }
  return event;
}

// The signals open while the wait waits: the mask as it is, but the noted.
sigset_t open_while_waiting(const sigset_t& mask) {
  sigset_t during = mask;
  const sigset_t& noted = signal_notes::noted_set();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    if (sigismember(&noted, signal_number) == 1) sigdelset(&during, signal_number);
  return during;
}

timespec time_left(std::int64_t deadline_ns) {
  const std::int64_t left = deadline_ns - monotonic_ns();
  if (left <= 0) return {};
  return {static_cast<time_t>(left / ns_per_second), static_cast<long>(left % ns_per_second)};
}

}  // namespace

Event wait_for_event(std::int64_t deadline_ns, const EventSources& sources) {
  bool looked = false;
  for (;;) {
    // The noted signals are held from the look at the notes until the wait
    // lets them in, so that none can come in between and be missed.
    sigset_t before;
    sigprocmask(SIG_BLOCK, &signal_notes::noted_set(), &before);
    signal_notes::Notes& notes = signal_notes::take();
    if (any(notes)) {
      // The handlers note elsewhere: the notes taken are the wait's to
      // clear, and a continue's resume may wait to be in the foreground,
      // where an ending signal must come in.
      sigprocmask(SIG_SETMASK, &before, nullptr);
      const Event event = noted_event(notes);
      if (event.kind != EventKind::timeout) return event;
      continue;
    }
    if (looked && deadline_ns != no_deadline && monotonic_ns() >= deadline_ns) {
      sigprocmask(SIG_SETMASK, &before, nullptr);
      return of_kind(EventKind::timeout);
    }
    enum { keys, extra, stop };
    pollfd ready[] = {{sources.keys, POLLIN, 0},
                      {sources.extra, POLLIN, 0},
                      {signal_notes::stop_descriptor(), POLLIN, 0}};
    const timespec left = time_left(deadline_ns);
    const sigset_t during = open_while_waiting(before);
    const int got = ppoll(ready, 3, deadline_ns == no_deadline ? nullptr : &left, &during);
    const int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    looked = true;
    if (got < 0 && error != EINTR) return of_kind(EventKind::timeout);
    if (got <= 0) continue;
    if (ready[stop].revents != 0) {
      const Event event = stop_here();
      if (event.kind != EventKind::timeout) return event;
      continue;
    }
    if (ready[keys].revents & POLLNVAL) {
      Event event = of_kind(EventKind::input_failed);
      event.error = EBADF;
      return event;
    }
    if (ready[keys].revents != 0) {
      const Event event = read_key(sources.keys, sources.key_room);
      if (event.kind != EventKind::timeout) return event;
      continue;
    }
    if (ready[extra].revents != 0) return of_kind(EventKind::descriptor);
  }
}

bool key_complete(std::string_view bytes) {
  if (bytes.empty()) return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const std::size_t size = bytes.size();
  if (bytes[0] == escape::esc) {
    if (size < 2) return false;
    if (bytes[1] == 'O') return size >= 3;
    if (bytes[1] != escape::csi[1]) return true;
    if (size >= 3 && bytes[2] == 'M') return size >= 6;  // ESC [ M, button, column, row
    return size >= 3 && byte(size - 1) >= 0x40 && byte(size - 1) <= 0x7e;
  }
  std::size_t length = 1;  // ASCII, and a stray byte
  if (byte(0) >= 0xc0 && byte(0) < 0xe0) length = 2;
  if (byte(0) >= 0xe0 && byte(0) < 0xf0) length = 3;
  if (byte(0) >= 0xf0 && byte(0) < 0xf8) length = 4;
  // A byte that does not go on the character ends it early.
  return size >= length || (size > 1 && (byte(size - 1) & 0xc0) != 0x80);
}

}  // namespace talvenik
