// Keyboard line input with the operating system's own line editing, or from
// the source handed to keyboard_use (line_source.hpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/output/cp437.hpp"
#include "talvenik/line_source.hpp"

namespace talvenik {

class Console;

// A line keeps at most its first characters, more than any field takes (the
// pause keeps the most, 127): the rest is read and dropped, so a line that
// never ends (standard input /dev/zero) never fills the memory.
constexpr std::size_t longest_kept_line = 256;

struct KeyboardLine {
  std::string text;   // code page 437, at most longest_kept_line characters
  std::string typed;  // the bytes as typed, for a command the pause runs
  Lacking lacking;    // the first typed character code page 437 lacks
};

// What keyboard_read_line returns when asked to redraw after a stop.
constexpr int keyboard_resumed = 2;

enum class AfterStop { read_on, redraw };

// Reads one line without its line end. With the UTF-8 encoding each typed
// character becomes one code page 437 byte, "?" for one it lacks; otherwise
// the bytes pass as typed. Returns 0, negative at end of input, positive on
// a read error (the usual status convention), and positive, without waiting
// for a line on standard input, once an ending signal has arrived
// (signals.hpp). A stop while it waits gives the terminal back (events.hpp);
// with AfterStop::redraw it returns keyboard_resumed when the program goes
// on before a line came, so that the screen the stop took away is drawn
// again. `question` is what an AnswerSource or the line editor is told.
int keyboard_read_line_unprompted(KeyboardLine& line, AfterStop after_stop = AfterStop::read_on,
                                  const Question& question = {});
// The same, the text alone.
int keyboard_read_line_unprompted(std::string& line);

// The same after console_before_read, as every console read. The cursor
// shows while the line is typed.
int keyboard_read_line(KeyboardLine& line, AfterStop after_stop = AfterStop::read_on,
                       const Question& question = {});
int keyboard_read_line(std::string& line, AfterStop after_stop = AfterStop::read_on);
// The same after `out`'s before_read, for a prompt drawn into a console it
// was handed.
int keyboard_read_line(Console& out, KeyboardLine& line, AfterStop after_stop,
                       const Question& question = {});

// The line editor that reads the lines standard input gives when it and
// standard output are one terminal, for every question but a hidden one
// (terminal_line_editing); nullptr: none, the terminal's own line editing.
void keyboard_edit_with(AnswerSource* editor);

// The run-time errors of a keyboard read asked for no status.
constexpr std::string_view keyboard_end_message = "end of input on the keyboard";
constexpr std::string_view keyboard_error_message = "cannot read the keyboard";

// Why a typed file name cannot be used: a character code page 437 lacks,
// which would stand as "?" and name another file.
std::string untypable_in_name(const Lacking& lacking);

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
