#include "console/clean_exit.hpp"

#include <unistd.h>
#include <csignal>

#include "console/sys.hpp"

namespace talvenik {

namespace {

void remember(int signal_number) {
  arrived_signal = signal_number;
}

// The terminal may be gone (SIGHUP) or have stopped reading: the program
// must still end, so a failed write is not reported.
void write_clean_up() {
  write_soon(STDOUT_FILENO, "\x1b[0m\x1b[25;01H\r\n");
}

}  // namespace

void install_clean_exit() {
  add_way_out(write_clean_up);
  struct sigaction action {};
  action.sa_handler = remember;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal_number, nullptr, &old);
    // A signal ignored from the start (nohup, background jobs) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace talvenik
