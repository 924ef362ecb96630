// The terminal while it is locked, owned by the lock alone: raw keys (no
// line editing, no echo, no signals from the keyboard, no flow control, so
// Ctrl-C, Ctrl-\, Ctrl-Z, Ctrl-D, Ctrl-S and Ctrl-Q are keys like any
// other), the alternate screen with the cursor hidden, and the terminal as
// it was once the lock ends. Nothing here ends the program: a failed write
// is ignored, and the caller decides what a gone terminal means.
#pragma once

#include <cstddef>
#include <span>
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
// nothing. For entering and leaving the lock's screen.
void lock_terminal_write(std::string_view bytes);
// Writes what the terminal takes now, without waiting for it; how many
// bytes that was (0 for a terminal that is behind, or gone).
std::size_t lock_terminal_write_some(std::string_view bytes);

// The bytes that enter the lock's screen (the alternate screen, blank, the
// cursor hidden), written again when the lock goes on after a stop.
std::string_view lock_screen_bytes();

struct WaitingKeys {
  std::size_t size = 0;  // bytes read
  bool failed = false;   // the input ended or its read failed: see lock_terminal_hung_up
};
// Reads the keys typed and not yet read, as many as fit, without waiting.
WaitingKeys lock_terminal_read_waiting(std::span<char> into);

// Whether the terminal has hung up, for a read that ended or failed.
bool lock_terminal_hung_up();

// Drops every key typed and not yet read.
void lock_terminal_discard_input();

}  // namespace talvenik
