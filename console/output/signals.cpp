#include "console/output/signals.hpp"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>

#include "console/output/sys.hpp"
#include "console/output/terminal_modes.hpp"
#include "console/output/window_size.hpp"

namespace talvenik {

namespace {

void note_ending(int signal_number) {
  if (!arrived_signal) arrived_signal = signal_number;
}

// Only SIGTSTP's default action stops a program as a shell expects it (its
// job shown as stopped by SIGTSTP) and leaves an orphaned one running: so
// the stop takes that action for a moment, from inside its own handler, and
// comes back to the handler after SIGCONT.
void stop_by_default() {
  struct sigaction by_default {
  }, before{};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(SIGTSTP, &by_default, &before);
  sigset_t stop, mask_before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, &mask_before);
  raise(SIGTSTP);  // stops here; an orphaned job is not stopped and goes straight on
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  sigaction(SIGTSTP, &before, nullptr);
}

void on_stop(int) {
  const int saved_errno = errno;
  suspend_terminal_modes();
  stop_by_default();
  resume_terminal_modes();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  resume_terminal_modes();
  errno = saved_errno;
}

void on_resize(int) {
  note_window_resized();
}

void on_broken_pipe(int) {}

void on_file_too_large(int) {}

struct Handler {
  int signal_number;
  void (*handler)(int);
  bool ends_the_program = false;  // its default action comes back as it is noted
  bool even_if_ignored = false;
};

// Caught rather than left to their defaults, which would end or stop the
// program with the terminal changed, or (SIGPIPE) end it without a message.
// SIGPIPE is caught even where it was ignored: a command the program starts
// gets the default back at exec, where an ignored signal would stay ignored.
// SIGXFSZ is caught, not ignored, for the same reason.
constexpr Handler handlers[] = {
    {SIGINT, note_ending, true},  {SIGTERM, note_ending, true},
    {SIGHUP, note_ending, true},  {SIGQUIT, note_ending, true},
    {SIGTSTP, on_stop},           {SIGCONT, on_continue},
    {SIGWINCH, on_resize},        {SIGPIPE, on_broken_pipe, false, true},
    {SIGXFSZ, on_file_too_large},
};

bool installed = false;

}  // namespace

void install_signal_handlers() {
  if (installed) return;
  installed = true;
  for (const Handler& h : handlers) {
    struct sigaction before {};
    sigaction(h.signal_number, nullptr, &before);
    if (before.sa_handler == SIG_IGN && !h.even_if_ignored) continue;
    struct sigaction action {};
    action.sa_handler = h.handler;
    sigemptyset(&action.sa_mask);
    // Entering the modes again is not cut short by a stop.
    if (h.signal_number == SIGCONT) sigaddset(&action.sa_mask, SIGTSTP);
    action.sa_flags = h.ends_the_program ? SA_RESETHAND : 0;
    sigaction(h.signal_number, &action, nullptr);
  }
}

namespace {

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

bool one_of(int signal_number, std::span<const int> list) {
  return std::find(list.begin(), list.end(), signal_number) != list.end();
}

void set_action(int signal_number, void (*handler)(int), const sigset_t& held, int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = held;
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);  // fails only for the numbers the C library keeps
}

}  // namespace

void install_lock_signal_handlers(std::span<const int> noted, void (*note)(int)) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : noted) sigaddset(&held, signal_number);
  sigset_t none;
  sigemptyset(&none);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    if (one_of(signal_number, noted))
      set_action(signal_number, note, held, signal_number == SIGCHLD ? SA_NOCLDSTOP : 0);
    else if (one_of(signal_number, fault_signals) || signal_number == SIGCONT)
      set_action(signal_number, SIG_DFL, none);
    else
      set_action(signal_number, SIG_IGN, none);
  }
}

void reset_signal_handlers() {
  sigset_t none;
  sigemptyset(&none);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    if (signal_number != SIGKILL && signal_number != SIGSTOP)
      set_action(signal_number, SIG_DFL, none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void end_by_default_action(int signal_number) {
  sigset_t just_this;
  sigemptyset(&just_this);
  set_action(signal_number, SIG_DFL, just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached for a signal whose default ends the program
}

}  // namespace talvenik
