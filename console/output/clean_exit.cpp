#include "console/output/clean_exit.hpp"

#include <unistd.h>
#include <csignal>

#include "console/output/sys.hpp"
#include "talvenik/number_format.hpp"

namespace talvenik {

namespace {

void remember(int signal_number) {
  arrived_signal = signal_number;
}

// Made before it is needed: the clean-up may run in a signal handler.
Field<32> clean_up_bytes;

// The terminal may be gone (SIGHUP) or have stopped reading: the program
// must still end, so a failed write is not reported.
void write_clean_up() {
  write_soon(STDOUT_FILENO, clean_up_bytes.view());
}

}  // namespace

void set_clean_exit_row(int row) {
  Field<32> bytes;
  if (row > 0) {
    const Field<32> cursor = cursor_to(row, 1);
    for (std::string_view part :
         {std::string_view("\x1b[0m"), cursor.view(), std::string_view("\r\n")})
      for (char c : part) bytes.bytes[bytes.size++] = c;
  }
  clean_up_bytes = bytes;
}

void install_clean_exit() {
  set_clean_exit_row(25);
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
