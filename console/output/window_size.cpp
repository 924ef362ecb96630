/*
 * Asks the terminal driver for the window's size through standard output, then through standard
 * input.
 */
#include "console/output/window_size.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace talvenik {

namespace {

bool size_of(int fd, WindowSize& geometry) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  geometry = {size.ws_row, size.ws_col};
  return true;
}

}  // namespace

WindowSize window_size() {
  WindowSize geometry;
  // size_of writes geometry only on success, so two failures leave the defaults.
  if (!size_of(STDOUT_FILENO, geometry)) size_of(STDIN_FILENO, geometry);
  return geometry;
}

}  // namespace talvenik
