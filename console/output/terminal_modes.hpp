// Modes of the terminal a program may ask for a run, and the one place that
// puts the terminal back on every way out: exit, errors, the ending signals,
// and a stop (after which the modes come back on SIGCONT). Concealed typing
// (keyboard.hpp) rides on the same machinery.
#pragma once

#include <string_view>

namespace talvenik {

// Modes a program may ask of the terminal for a run; every way out restores them.
struct TerminalModes {
  bool alternate_screen = false;  // ESC "[?1049h" and the cursor hidden ESC "[?25l"
  bool keys = false;     // keys read raw (no echo, no line editing, ISIG kept), mouse clicks
                         // reported (ESC "[?1000h")
  bool no_wrap = false;  // auto-wrap off (ESC "[?7l"): the last cell is written without a scroll
};

// Sets the modes and writes their enter bytes at once (a no-op where stdout/stdin is not a
// terminal for the parts that need one). After terminal_init, and console_init, whose signal
// handlers give the terminal back around a stop; a mode not asked for any more is left.
void enter_terminal_modes(const TerminalModes& modes);

// Restores the terminal exactly as it was (termios, cursor, main screen, SGR reset when the
// alternate screen is left). Idempotent. Also run on every way out (sys.hpp): normal exit, errors
// that end the program, the ending signals. False when the bytes that leave the modes could not
// all be written.
bool leave_terminal_modes();

// Waits up to timeout_ms for input on standard input; true when a key (or click) came, or
// the input ended. The key is read, and only the key: what was typed after it stays for
// whoever reads next (the shell, when the program ends on the key). Returns early (false)
// when a signal arrives (SIGWINCH, ...).
bool key_waiting(int timeout_ms);

// Whether the bytes read so far make one whole key: a byte, an escape sequence (ESC [ up to
// its final byte, ESC O and a byte, ESC and a byte), a mouse report (ESC [ M and three
// bytes) or a UTF-8 character.
bool key_complete(std::string_view bytes);

// For the stop's and the continue's handlers (signals.hpp), safe there: the terminal as it
// was while the program is stopped, and the modes again once it goes on, after which
// `terminal_modes_resumed()` turns true once so the picture can be redrawn.
void suspend_terminal_modes();
void resume_terminal_modes();

bool terminal_modes_resumed();  // true once after a SIGCONT re-entered the modes

// While a line is typed, the cursor shows, also on the alternate screen that
// hides it (and on it again after a stop).
void show_typing_cursor(bool shown);

// Waits until standard input has something to read (true), or until a
// SIGCONT has entered the modes again (false, and terminal_modes_resumed is
// then false): a screen the stop took away is to be drawn again. True at
// once when an ending signal has arrived: the read reports it.
bool input_before_resume();

// For ConcealedTyping: the terminal on standard input stops echoing the typing. False,
// and nothing changed, when standard input is not a terminal or the typing is concealed
// already.
bool conceal_typing();
void reveal_typing();

}  // namespace talvenik
