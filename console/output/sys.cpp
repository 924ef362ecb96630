#include "console/output/sys.hpp"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "talvenik/program_end.hpp"

namespace talvenik {

WriteCall write_call = ::write;

bool write_rest(int fd, std::string_view bytes, ssize_t written) {
  for (;;) {
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {  // would loop forever
      errno = EIO;
      return false;
    } else if (errno == EAGAIN) {
      wait_until_ready(fd, POLLOUT);
    } else if (errno != EINTR) {
      return false;
    }
    if (bytes.empty()) return true;
    // The signal cut a write to a slow or stopped terminal short.
    if (ending_signal()) return write_soon(fd, bytes);
    written = write_call(fd, bytes.data(), bytes.size());
  }
}

void wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  poll(&ready, 1, -1);
}

namespace {

constexpr time_t soon_seconds = 1;

int ms_until(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((deadline.tv_sec - now.tv_sec) * 1000 +
                          (deadline.tv_nsec - now.tv_nsec) / 1000000);
}

// Once a terminal has let the whole time pass, the rest of the way out
// does not wait for it again; nor once the program must end at once.
volatile std::sig_atomic_t terminal_stalled = 0;

// The descriptor write_soon has made non-blocking and its flags before, or
// -1 and -1.
volatile std::sig_atomic_t nonblocking_fd = -1;
volatile std::sig_atomic_t flags_before_nonblocking = -1;

// What write_soon and write_without_waiting share: the bytes that `fd`
// takes, within the bound when `may_wait`, else at once.
std::size_t write_bounded(int fd, std::string_view bytes, bool may_wait) {
  // The flag belongs to the open file, which other programs may share: it
  // is put back at once, also by a handler that ends the program while a
  // write here is cut short.
  const int cut_short_flags = nonblocking_fd == fd ? flags_before_nonblocking : -1;
  const int flags = fcntl(fd, F_GETFL);
  bool made_nonblocking = false;
  if (flags >= 0 && !(flags & O_NONBLOCK)) {
    flags_before_nonblocking = flags;
    nonblocking_fd = fd;
    made_nonblocking = fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    if (!made_nonblocking) nonblocking_fd = -1;
  }
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += soon_seconds;
  const std::size_t size = bytes.size();
  while (!bytes.empty()) {
    const ssize_t written = write_call(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN && may_wait && !terminal_stalled) {
      if (const int left = ms_until(deadline); left > 0) {
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, left);
        continue;
      }
      terminal_stalled = 1;
    }
    break;
  }
  if (made_nonblocking) {
    fcntl(fd, F_SETFL, flags);
    nonblocking_fd = -1;
    flags_before_nonblocking = -1;
  } else if (cut_short_flags >= 0) {
    fcntl(fd, F_SETFL, cut_short_flags);
  }
  return size - bytes.size();
}

}  // namespace

bool write_soon(int fd, std::string_view bytes) {
  return write_bounded(fd, bytes, true) == bytes.size();
}

std::size_t write_without_waiting(int fd, std::string_view bytes) {
  return write_bounded(fd, bytes, false);
}

void stop_waiting_for_writes() {
  terminal_stalled = 1;
}

void set_write_call(WriteCall call) {
  write_call = call ? call : ::write;
}

namespace {

// Few steps ever: the terminal modes and --clean-exit.
struct WayOut {
  std::array<void (*)(), 4> steps{};
  std::size_t count = 0;
  volatile std::sig_atomic_t taken = 0;
  volatile std::sig_atomic_t left = 0;  // steps not yet done, the next one at left - 1
};
WayOut way_out;

void take_the_way_out_at_exit() {
  take_the_way_out();
}

// From the step it had reached: a step that a handler cut short runs again.
void run_the_steps_left() {
  while (way_out.left > 0) {
    way_out.steps[static_cast<std::size_t>(way_out.left) - 1]();
    way_out.left = way_out.left - 1;
  }
}

// For a handler that must end the program now (signals.hpp): the way out
// begun or finished, none of its writes waiting.
void take_the_way_out_at_once() {
  stop_waiting_for_writes();
  if (!way_out.taken) way_out.left = static_cast<std::sig_atomic_t>(way_out.count);
  way_out.taken = 1;
  run_the_steps_left();
}

}  // namespace

void add_way_out(void (*step)()) {
  if (way_out.count == way_out.steps.size()) return;
  if (way_out.count == 0) {
    std::atexit(take_the_way_out_at_exit);
    restore_at_once_with(take_the_way_out_at_once);
  }
  way_out.steps[way_out.count++] = step;
}

void take_the_way_out() {
  if (way_out.taken) return;
  way_out.left = static_cast<std::sig_atomic_t>(way_out.count);
  way_out.taken = 1;
  run_the_steps_left();
}

void end_by_signal(int signal_number) {
  take_the_way_out();
  end_by_default_action(signal_number);
}

void fatal(std::string_view what) {
  // A write or read that fails as the terminal goes away (SIGHUP) ends the
  // program by the signal, not by the failure.
  finish_if_signalled();
  take_the_way_out();
  std::string line(program_name());
  line += ": ";
  line += what;
  line += '\n';
  write_all(STDERR_FILENO, line);
  end_program(1);
}

}  // namespace talvenik
