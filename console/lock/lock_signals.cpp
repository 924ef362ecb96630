/*
 * Turns signals into flags that a wait loop reads. take_lock_signals blocks them and comes before
 * the first wait; wait_for_lock_event unblocks them just while it polls, so the handler runs there
 * and the flags are copied out with the signals blocked again.
 */
#include "console/lock/lock_signals.hpp"

#include <poll.h>
#include <unistd.h>
#include <csignal>

#include "console/output/signals.hpp"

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

}  // namespace

void take_lock_signals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : noted_signals) sigaddset(&held, signal_number);
  // Blocked before the handlers go in, so an early signal stays pending until the first wait.
  sigprocmask(SIG_BLOCK, &held, nullptr);
  install_lock_signal_handlers(noted_signals, note);
}

LockEvents wait_for_lock_event(int timeout_ms, int lines_fd) {
  sigset_t during;
  sigprocmask(SIG_SETMASK, nullptr, &during);
  for (int signal_number : noted_signals) sigdelset(&during, signal_number);
  // A negative lines_fd is skipped by ppoll and leaves revents 0.
  pollfd ready[] = {{STDIN_FILENO, POLLIN, 0}, {lines_fd, POLLIN, 0}};
  timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1'000'000};
  // The mask changes atomically with the wait, so a signal already pending ends it at once; got is
  // then -1 and the flags alone carry the news.
  const int got = ppoll(ready, 2, timeout_ms < 0 ? nullptr : &timeout, &during);
  LockEvents events;
  events.input = got > 0 && (ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  events.lines = got > 0 && (ready[1].revents & POLLIN) != 0;
  events.terminate = terminate_noted;
  events.hang_up = hang_up_noted;
  events.child = child_noted;
  events.resize = resize_noted;
  // No signal can slip in between the copy above and this reset.
  child_noted = 0;
  resize_noted = 0;
  return events;
}

}  // namespace talvenik
