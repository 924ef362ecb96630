#include "console/output/signals.hpp"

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
constexpr Handler handlers[] = {
    {SIGINT, note_ending, true}, {SIGTERM, note_ending, true},
    {SIGHUP, note_ending, true}, {SIGQUIT, note_ending, true},
    {SIGTSTP, on_stop},          {SIGCONT, on_continue},
    {SIGWINCH, on_resize},       {SIGPIPE, on_broken_pipe, false, true},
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

}  // namespace talvenik
