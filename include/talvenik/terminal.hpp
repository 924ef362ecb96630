// The one place that owns the terminal: standard input and output, their
// kinds, and the encoding of the bytes that reach the screen. Every byte for
// standard output goes out here, through terminal_write or, for the modes
// and the way out, terminal_write_raw.
#pragma once

#include <string_view>

namespace talvenik {

// The bytes that reach the terminal for the system's code page 437 text:
// UTF-8, code page 437 unchanged, or ASCII look-alikes.
enum class Encoding { utf8, cp437, ascii };

// Called once at program start, before any console output. Detects whether
// standard input and output are both terminals.
void terminal_init(Encoding encoding);

// The encoding terminal_init was given.
Encoding terminal_encoding();

// Drops the attribute (colour) sequences from everything written after it.
void terminal_strip_colors(bool strip);

// Today's manners, off unless asked for, after terminal_init: the colour
// sequences are dropped when NO_COLOR is set and not empty or TERM is
// "dumb"; otherwise a terminal gets its attributes reset as the program
// ends, normally, on a run-time error, or on a signal that ends it (Ctrl-C,
// SIGTERM, SIGHUP and the others, which end the program at its next
// keyboard read, or at a write the terminal does not take); a terminal mode
// the program changed is put back on each of these.
void terminal_modern();

// True when standard input and standard output are both terminals: reads and
// writes then share one console state.
bool terminal_shared_state();

// True when standard input is a terminal (end of input is then not final:
// the user can type again after Ctrl-D).
bool terminal_input_is_tty();

// True when standard output is a terminal.
bool terminal_output_is_tty();

// Hands code page 437 bytes to standard output in one write, translated to
// the terminal's encoding. A hard write error ends the program with a
// message; a write that an ending signal (Ctrl-C, SIGTERM, SIGHUP, ...) cut
// short and that cannot finish ends it by the signal instead.
void terminal_write(std::string_view bytes);

// The raw entry, safe in a signal handler: the bytes as they are (no colour
// strip, no translation), with a try of about a second at most, for the
// terminal modes and the way out. False when not every byte went; it never
// ends the program.
bool terminal_write_raw(std::string_view bytes);

}  // namespace talvenik
