// The terminal window's size, for --fit; its changes are events
// (events.hpp).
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

}  // namespace talvenik
