#include "console/output/window_size.hpp"

#include <sys/ioctl.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

namespace talvenik {

namespace {

// Lock-free, so that the handler may set it.
std::atomic<bool> resized{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void note_resize(int) {
  resized.store(true);
}

bool size_of(int fd, WindowSize& geometry) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  geometry = {size.ws_row, size.ws_col};
  return true;
}

}  // namespace

WindowSize window_size() {
  WindowSize geometry;
  if (!size_of(STDOUT_FILENO, geometry)) size_of(STDIN_FILENO, geometry);
  return geometry;
}

void watch_window_size() {
  struct sigaction action {};
  action.sa_handler = note_resize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep or poll returns EINTR
  sigaction(SIGWINCH, &action, nullptr);
}

bool window_resized() {
  return resized.exchange(false);
}

}  // namespace talvenik
