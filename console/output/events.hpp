// The one wait of every program: for a key, the window's size, the continue
// after a stop, an ending signal, a child, a descriptor, or the time. It is
// the only reader of what the signal handlers note (signals.hpp), and the
// stop happens here, in ordinary code: the terminal given back, the program
// stopped by SIGTSTP, the terminal's modes taken again once it goes on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace talvenik {

enum class EventKind {
  key,            // one whole key in Event::key()
  input_ended,    // the keys' descriptor is at its end (a read gave 0)
  input_failed,   // a read of it failed; Event::error says why
  resized,        // the window's size changed (SIGWINCH)
  resumed,        // continued after a stop, the modes entered again (the lock's are its own
                  // to take back): draw the screen again
  child,          // a child changed state (SIGCHLD, noted by the lock only)
  descriptor,     // the extra descriptor has something to read
  hang_up,        // SIGHUP: the terminal is gone
  ending_signal,  // a signal that ends the program came; Event::signal_number says which
  timeout,        // the deadline passed
};

// Where the wait looks besides the signals.
struct EventSources {
  int keys = -1;   // whose keys are events: standard input or the controlling terminal; -1 none
  int extra = -1;  // whose input is an event of its own (the lock's picture lines); -1 none
  // Where a key's bytes are read when they must stay in memory of the
  // caller's own (the lock's locked page); empty: in the event itself.
  std::span<char> key_room{};
};

struct Event {
  static constexpr std::size_t longest_key = 32;  // a longer sequence comes in pieces

  EventKind kind = EventKind::timeout;
  int signal_number = 0;  // ending_signal, hang_up
  int error = 0;          // input_failed: errno
  std::array<char, longest_key> bytes{};
  std::size_t size = 0;
  const char* room = nullptr;  // the key's bytes, when read into EventSources::key_room

  std::string_view key() const { return {room ? room : bytes.data(), size}; }
};

// No deadline: the wait ends only on an event.
constexpr std::int64_t no_deadline = std::numeric_limits<std::int64_t>::max();

// Waits until something happens or the monotonic clock reaches
// `deadline_ns` (monotonic_ns, clock.hpp); a deadline already past looks
// once without waiting. One event a call; the others stay for the next.
// An ending signal, once it has come, is the event of every later call
// (the program is to end, by it: finish_if_signalled, sys.hpp).
//
// A key is read one byte at a time, and only as far as the key goes, so
// that what was typed after it stays for whoever reads next: a byte, an
// escape sequence (ESC [ up to its final byte, ESC O and a byte, ESC and a
// byte), a mouse report (ESC [ M and three bytes) or a UTF-8 character, as
// far as its bytes have come; a line end (CR, LF) always ends one. Allocates
// nothing.
Event wait_for_event(std::int64_t deadline_ns, const EventSources& sources = {});

// Whether the bytes read so far make one whole key (see wait_for_event).
bool key_complete(std::string_view bytes);

}  // namespace talvenik
