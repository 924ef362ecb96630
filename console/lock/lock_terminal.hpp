// The terminal while it is locked, owned by the lock alone: raw keys (no
// line editing, no echo, no signals from the keyboard, no flow control, so
// Ctrl-C, Ctrl-\, Ctrl-Z, Ctrl-D, Ctrl-S and Ctrl-Q are keys like any
// other), the alternate screen with the cursor hidden, and the terminal as
// it was once the lock ends. Nothing here ends the program: a failed write
// is ignored, and the caller decides what a gone terminal means.
#pragma once

#include <string_view>

namespace talvenik {

// Whether standard input and standard output are terminals.
bool lock_input_is_terminal();
bool lock_output_is_terminal();

// Whether standard input's terminal has the caller's process group in its
// foreground, where its keys reach it.
bool lock_terminal_in_foreground();

// Saves the terminal's settings and enters the lock's; false when
// standard input is no terminal.
bool lock_terminal_enter();
// The lock's settings again, for after something else may have changed
// them (a child that died).
void lock_terminal_reassert();
// The terminal as lock_terminal_enter found it.
void lock_terminal_leave();

// Writes what the terminal takes within about a second; a failure changes
// nothing.
void lock_terminal_write(std::string_view bytes);

// Whether the terminal has hung up, for a read that ended or failed.
bool lock_terminal_hung_up();

// Drops every key typed and not yet read.
void lock_terminal_discard_input();

}  // namespace talvenik
