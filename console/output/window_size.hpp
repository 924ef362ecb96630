// The terminal window's size, and word of its changes (SIGWINCH), for --fit.
#pragma once

namespace talvenik {

struct WindowSize {
  int rows = 25;
  int cols = 80;
};

// The window's rows and columns, asked of standard output, else of standard
// input; 25 x 80 when neither is a terminal or the terminal does not know
// its size (0 x 0, as a serial line or a fresh pty reports).
WindowSize window_size();

// Installs the SIGWINCH handler. It only notes the change, and without
// SA_RESTART, so that a sleep or poll in progress returns early and the
// caller sees the new size at once.
void watch_window_size();

// True once after each batch of SIGWINCH since the last call.
bool window_resized();

}  // namespace talvenik
