// --clean-exit: on Ctrl-C, SIGTERM or SIGHUP, reset the attributes and leave
// the cursor on a fresh line at the bottom of the screen before ending.
// The handler only records the signal; the terminal finishes the console
// write it is making, every piece of it, then writes the clean-up bytes and
// ends the program.
#pragma once

#include <csignal>

#include "console/sys.hpp"

namespace talvenik {

// Records the signal in arrived_signal (sys.hpp).
void install_clean_exit();

// Writes the clean-up bytes and ends the program by the signal.
void finish_by_signal(int signal_number);

// Called after every write to the terminal and when a read or a pause is
// interrupted: if a signal has arrived, cleans up and ends the program by
// that signal. Inline: it follows each cell a walker draws.
inline void finish_if_signalled() {
  if (int signal_number = arrived_signal) finish_by_signal(signal_number);
}

}  // namespace talvenik
