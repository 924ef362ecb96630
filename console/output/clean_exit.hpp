// --clean-exit: however the program ends (its normal end, an error, Ctrl-C,
// SIGTERM or SIGHUP), reset the attributes and leave the cursor on a fresh
// line at the bottom of the screen. The handler only records the signal; the
// terminal finishes the console write it is making, every piece of it, then
// the program takes the way out (sys.hpp), where the clean-up bytes are one
// step, and ends by the signal.
#pragma once

#include <csignal>

#include "console/output/sys.hpp"

namespace talvenik {

// Records the signals in arrived_signal (sys.hpp) and adds the clean-up
// bytes to the way out.
void install_clean_exit();

// The row the clean-up leaves the cursor on: the screen's last, 25 unless a
// fitted picture says otherwise; 0 when the alternate screen gives the
// user's screen back, which the clean-up bytes would only move about.
void set_clean_exit_row(int row);

// Called after every write to the terminal and when a read or a pause is
// interrupted: if a signal has arrived, cleans up and ends the program by
// that signal. Inline: it follows each cell a walker draws.
inline void finish_if_signalled() {
  if (int signal_number = arrived_signal) end_by_signal(signal_number);
}

}  // namespace talvenik
