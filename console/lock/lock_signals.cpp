#include "console/lock/lock_signals.hpp"

#include <poll.h>
#include <unistd.h>
#include <csignal>

namespace talvenik {

namespace {

volatile std::sig_atomic_t terminate_noted = 0;
volatile std::sig_atomic_t hang_up_noted = 0;
volatile std::sig_atomic_t child_noted = 0;
volatile std::sig_atomic_t resize_noted = 0;

void note(int signal_number) {
  switch (signal_number) {
    case SIGTERM:
      terminate_noted = 1;
      break;
    case SIGHUP:
      hang_up_noted = 1;
      break;
    case SIGCHLD:
      child_noted = 1;
      break;
    case SIGWINCH:
      resize_noted = 1;
      break;
  }
}

constexpr int noted_signals[] = {SIGTERM, SIGHUP, SIGCHLD, SIGWINCH};
// A fault in the lock's own code ends it as it would any program.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

sigset_t noted_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : noted_signals) sigaddset(&set, signal_number);
  return set;
}

bool one_of(int signal_number, const auto& list) {
  for (int s : list)
    if (s == signal_number) return true;
  return false;
}

}  // namespace

void take_lock_signals() {
  const sigset_t held = noted_set();
  sigprocmask(SIG_BLOCK, &held, nullptr);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (one_of(signal_number, noted_signals)) {
      action.sa_handler = note;
      action.sa_mask = held;
      // The drawing child's stops are its own business.
      action.sa_flags = signal_number == SIGCHLD ? SA_NOCLDSTOP : 0;
    } else if (one_of(signal_number, fault_signals) || signal_number == SIGCONT) {
      action.sa_handler = SIG_DFL;
    } else {
      action.sa_handler = SIG_IGN;
    }
    sigaction(signal_number, &action, nullptr);  // fails only for numbers glibc keeps
  }
}

LockEvents wait_for_lock_event(int timeout_ms) {
  sigset_t during;
  sigprocmask(SIG_SETMASK, nullptr, &during);
  for (int signal_number : noted_signals) sigdelset(&during, signal_number);
  pollfd input{STDIN_FILENO, POLLIN, 0};
  timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1'000'000};
  const int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &during);
  LockEvents events;
  events.input = ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  events.terminate = terminate_noted;
  events.hang_up = hang_up_noted;
  events.child = child_noted;
  events.resize = resize_noted;
  child_noted = 0;
  resize_noted = 0;
  return events;
}

void reset_signals_to_default() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace talvenik
