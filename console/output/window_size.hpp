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

// Notes a change, for the SIGWINCH handler (signals.hpp), which cuts a sleep
// or poll in progress short so that the caller sees the new size at once.
// Safe in a signal handler.
void note_window_resized();

// True once after each batch of SIGWINCH since the last call.
bool window_resized();

}  // namespace talvenik
