// --clean-exit: on Ctrl-C, SIGTERM or SIGHUP, reset the attributes and leave
// the cursor on a fresh line at the bottom of the screen before ending.
// The handler only records the signal; the console finishes the current
// write, then writes the clean-up bytes and ends the program.
#pragma once

namespace talvenik {

void install_clean_exit();

// Called after every console write and when a read is interrupted: if a
// signal has arrived, cleans up and ends the program by that signal.
void finish_if_signalled();

}  // namespace talvenik
