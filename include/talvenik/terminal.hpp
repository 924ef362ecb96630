// The one place that owns the terminal: standard input and output, their
// kinds, and the encoding of the bytes that reach the screen.
#pragma once

#include <string_view>

namespace talvenik {

enum class Encoding { utf8, cp437, ascii };

// Called once at program start, before any console output. Detects whether
// standard input and output are both terminals, and makes a failed write to a
// closed pipe report an error instead of killing the program silently.
void terminal_init(Encoding encoding);

Encoding terminal_encoding();

// Drops the attribute (colour) sequences from everything written after it.
void terminal_strip_colours(bool strip);

// True when standard input and standard output are both terminals: reads and
// writes then share one console state.
bool terminal_shared_state();

// True when standard input is a terminal (end of input is then not final:
// the user can type again after Ctrl-D).
bool terminal_input_is_tty();

bool terminal_output_is_tty();

// Hands code page 437 bytes to standard output in one write, translated to
// the terminal's encoding. A hard write error ends the program with a
// message. A signal of --clean-exit that has arrived ends it by the signal,
// once the bytes are out or the write has failed.
void terminal_write(std::string_view bytes);

}  // namespace talvenik
