/*
 * Asks the terminal on standard output for its size, and notes resizes in a flag set by a signal
 * handler.
 */
#include "console/window_size.hpp"

#include <sys/ioctl.h>
#include <unistd.h>
#include <csignal>

namespace talvenik {

namespace {

volatile std::sig_atomic_t resized = 0;

void note_resize(int) {
  resized = 1;
}

}  // namespace

Geometry window_geometry() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return {};
  return {size.ws_row, size.ws_col};
}

void watch_window_size() {
  struct sigaction action {};
  action.sa_handler = note_resize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

bool window_resized() {
  bool was = resized;
  // Clearing the flag makes several resizes between two calls count as one.
  resized = 0;
  return was;
}

}  // namespace talvenik
