/*
 * Retries writes that were interrupted or partial, and runs registered cleanup steps once before
 * the program ends. fatal and end_by_signal run the steps themselves; a plain exit reaches them
 * through the atexit handler.
 */
#include "console/sys.hpp"

#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace talvenik {

WriteCall write_call = ::write;

bool write_rest(int fd, std::string_view bytes, ssize_t written) {
  for (;;) {
    // An interrupted call falls through both tests below and is repeated with `bytes` unchanged.
    if (written < 0 && errno != EINTR) return false;
    if (written == 0) {  // would loop forever
      errno = EIO;
      return false;
    }
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    if (bytes.empty()) return true;
    written = write_call(fd, bytes.data(), bytes.size());
  }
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
};
WayOut way_out;

void take_the_way_out_at_exit() {
  take_the_way_out();
}

}  // namespace

void add_way_out(void (*step)()) {
  if (way_out.count == way_out.steps.size()) return;
  if (way_out.count == 0) std::atexit(take_the_way_out_at_exit);
  way_out.steps[way_out.count++] = step;
}

void take_the_way_out() {
  if (way_out.taken) return;
  // Set before the steps run, so a signal or exit during a step does not start them again.
  way_out.taken = 1;
  // The step added last runs first.
  for (std::size_t i = way_out.count; i > 0; --i) way_out.steps[i - 1]();
}

void end_by_signal(int signal_number) {
  take_the_way_out();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  // With the default action back, raise ends the program by the signal itself, which the parent
  // process can see.
  sigaction(signal_number, &default_action, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);  // from inside its own handler too
  raise(signal_number);
  _exit(128 + signal_number);  // not reached: the default action of these ends the program
}

void fatal(std::string_view what) {
  // The steps come first, so the message lands on a restored terminal.
  take_the_way_out();
  std::string line(program_name());
  line += ": ";
  line += what;
  line += '\n';
  write_all(STDERR_FILENO, line);
  std::exit(1);
}

}  // namespace talvenik
