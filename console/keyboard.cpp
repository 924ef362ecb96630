#include "console/keyboard.hpp"

#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include "console/cp437.hpp"
#include "console/output.hpp"
#include "console/read_some.hpp"
#include "console/terminal.hpp"

namespace talvenik {

int keyboard_read_line_unprompted(std::string& line) {
  // One byte at a time: a command run by the pause reads the rest.
  std::string raw;
  for (;;) {
    char byte;
    ssize_t got = read_some(STDIN_FILENO, &byte, 1);
    if (got < 0) return 1;
    if (got == 0) {
      if (raw.empty()) return -1;
      break;  // a last line without a line end
    }
    if (byte == '\n') break;
    raw += byte;
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  line = terminal_encoding() == Encoding::utf8 ? utf8_to_cp437(raw) : raw;
  return 0;
}

int keyboard_read_line(std::string& line) {
  console_before_read();
  return keyboard_read_line_unprompted(line);
}

namespace {

constexpr int concealing_signals[] = {SIGINT, SIGTERM, SIGHUP};

// What a ConcealedTyping changed, for its destructor, exit() and the signal
// handler: one for the program, from the first concealed question to exit.
struct Concealment {
  volatile std::sig_atomic_t active = 0;
  termios echoing{};
  struct sigaction before[std::size(concealing_signals)];
  bool restored_at_exit = false;  // the atexit hook is in place
};
Concealment concealment;

void restore_echo() {
  if (concealment.active) tcsetattr(STDIN_FILENO, TCSANOW, &concealment.echoing);
}

// Brings the echo back, then lets the signal do what it did before: the
// clean-exit handler, or the default action of ending the program.
void on_signal(int signal_number) {
  restore_echo();
  for (std::size_t i = 0; i < std::size(concealing_signals); ++i) {
    if (concealing_signals[i] != signal_number) continue;
    void (*handler)(int) = concealment.before[i].sa_handler;
    if (handler != SIG_DFL && handler != SIG_IGN) {
      handler(signal_number);
      return;
    }
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

ConcealedTyping::ConcealedTyping() {
  if (concealment.active || !terminal_input_is_tty()) return;
  if (tcgetattr(STDIN_FILENO, &concealment.echoing) != 0) return;
  if (!concealment.restored_at_exit) concealment.restored_at_exit = std::atexit(restore_echo) == 0;

  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // the read must see EINTR for the clean-exit handler
  for (std::size_t i = 0; i < std::size(concealing_signals); ++i) {
    sigaction(concealing_signals[i], nullptr, &concealment.before[i]);
    if (concealment.before[i].sa_handler != SIG_IGN)
      sigaction(concealing_signals[i], &action, nullptr);
  }

  // The line end still echoes, so the screen moves on as after a typed line.
  termios quiet = concealment.echoing;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  concealment.active = 1;
  active_ = true;
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
}

ConcealedTyping::~ConcealedTyping() {
  if (!active_) return;
  restore_echo();
  concealment.active = 0;
  for (std::size_t i = 0; i < std::size(concealing_signals); ++i)
    sigaction(concealing_signals[i], &concealment.before[i], nullptr);
}

}  // namespace talvenik
