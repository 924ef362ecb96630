// Keyboard line input with the operating system's own line editing.
#pragma once

#include <cstddef>
#include <string>

namespace talvenik {

// A line keeps at most its first characters, more than any field takes (the
// pause keeps the most, 127): the rest is read and dropped, so a line that
// never ends (standard input /dev/zero) never fills the memory.
constexpr std::size_t longest_kept_line = 256;

// What keyboard_read_line returns when asked to redraw after a stop.
constexpr int keyboard_resumed = 2;

enum class AfterStop { read_on, redraw };

// Reads one line from standard input into `line` (without its line end,
// translated to code page 437 from the terminal's encoding, at most
// longest_kept_line characters). Calls
// console_before_read first. Returns 0, negative at end of input, positive
// on a read error (the usual status convention); with AfterStop::redraw,
// keyboard_resumed when the program is continued after a stop that took
// the screen away (terminal_modes.hpp) before a line came. The cursor shows
// while the line is typed.
int keyboard_read_line(std::string& line, AfterStop after_stop = AfterStop::read_on);

// The same without console_before_read, for the run-time's own pause prompt.
int keyboard_read_line_unprompted(std::string& line);

// While one lives, a terminal on standard input does not echo the typing.
// Echo comes back when it is destroyed, on every way out of the program
// (terminal_modes.hpp), and while the program is stopped.
class ConcealedTyping {
 public:
  ConcealedTyping();
  ~ConcealedTyping();
  ConcealedTyping(const ConcealedTyping&) = delete;
  ConcealedTyping& operator=(const ConcealedTyping&) = delete;

 private:
  bool active_ = false;  // false for one made while another already conceals
};

}  // namespace talvenik
