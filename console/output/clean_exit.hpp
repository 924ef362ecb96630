// --clean-exit: however the program ends (its normal end, an error, Ctrl-C,
// SIGTERM or SIGHUP), reset the attributes and leave the cursor on a fresh
// line at the bottom of the screen. The clean-up bytes are one step of the
// way out (sys.hpp), which an ending signal takes too once the program
// decides to end by it (signals.hpp).
#pragma once

namespace talvenik {

// Adds the clean-up bytes to the way out.
void install_clean_exit();

// The row the clean-up leaves the cursor on: the screen's last, 25 unless a
// fitted picture says otherwise; 0 when the alternate screen gives the
// user's screen back, which the clean-up bytes would only move about.
void set_clean_exit_row(int row);

}  // namespace talvenik
