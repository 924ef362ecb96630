// Modes of the terminal a program may ask for a run, and the one place that
// puts the terminal back on every way out: exit, errors, the ending signals,
// and a stop (after which the wait, events.hpp, enters the modes again).
// Concealed typing (keyboard.hpp) and the raw typing of the line editor
// ride on the same machinery. While any
// mode is in force, a stop waits for the wait (hold_stops, signals.hpp).
#pragma once

namespace talvenik {

// Modes a program may ask of the terminal for a run; every way out restores them.
struct TerminalModes {
  bool alternate_screen = false;  // ESC "[?1049h" and the cursor hidden ESC "[?25l"
  bool keys = false;              // keys read raw (no echo, no line editing, no flow control, ISIG
                                  // kept), mouse clicks reported (ESC "[?1000h")
  bool no_wrap = false;  // auto-wrap off (ESC "[?7l"): the last cell is written without a scroll
};

// Sets the modes and writes their enter bytes at once (a no-op where stdout/stdin is not a
// terminal for the parts that need one). After terminal_init, and console_init, whose signal
// handlers let the wait give the terminal back around a stop; a mode not asked for any more
// is left.
void enter_terminal_modes(const TerminalModes& modes);

// Restores the terminal exactly as it was (termios, cursor, main screen, SGR reset when the
// alternate screen is left). Idempotent. Also run on every way out (sys.hpp): normal exit, errors
// that end the program, the ending signals. False when the bytes that leave the modes could not
// all be written.
bool leave_terminal_modes();

// For the wait (events.hpp), in ordinary code: the terminal as it was while the program is
// stopped, and the modes again once it goes on; true when something was entered again, so
// that the picture is to be drawn again. Continued in the background, resume waits to be in
// the foreground first; false when an ending signal came meanwhile.
void suspend_terminal_modes();
bool resume_terminal_modes();

// While a line is typed, the cursor shows, also on the alternate screen that
// hides it (and on it again after a stop).
void show_typing_cursor(bool shown);

// For ConcealedTyping: the terminal on standard input stops echoing the typing. False,
// and nothing changed, when standard input is not a terminal or the typing is concealed
// already.
bool conceal_typing();
void reveal_typing();

// For the line editor of answers: the terminal on standard input hands
// over each key as it is typed, unechoed, with no line editing and no flow
// control of its own (Ctrl-S and Ctrl-Q are keys); the signal keys (Ctrl-C,
// Ctrl-\, Ctrl-Z) still signal, and no mouse clicks are asked for. False,
// and nothing changed, when standard input is not a terminal, raw typing is
// on already, or an ending signal came while a background job waited for
// the foreground.
bool start_raw_typing();
void end_raw_typing();

}  // namespace talvenik
