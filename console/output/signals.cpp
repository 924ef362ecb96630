#include "console/output/signals.hpp"

#include <sys/signalfd.h>
#include <unistd.h>
#include <algorithm>
#include <span>

namespace talvenik {

namespace {

// The notes, set by the handlers and taken by the wait into
// SignalsState::unreported; the ending signal is read by the writes and
// reads as well.
volatile std::sig_atomic_t ending = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t child_changed = 0;

struct SignalsState {
  bool installed = false;
  signal_notes::Notes unreported;
  SignalPlan plan = SignalPlan::program;
  sigset_t noted{};          // the signals whose handlers note
  sigset_t at_start{};       // the mask the process started with
  int stop_descriptor = -1;  // a signalfd on SIGTSTP
  void (*restore_at_once)() = nullptr;
};
SignalsState signals;

// Notes the first ending signal. A second one, which comes while the way
// out waits for a terminal that is behind, ends the program at once: the
// way out finished first, the terminal's modes back with a try that does
// not wait.
void note_ending(int signal_number) {
  if (!ending) {
    ending = signal_number;
    return;
  }
  if (signals.plan != SignalPlan::program) return;
  if (signals.restore_at_once) signals.restore_at_once();
  end_by_default_action(ending);
}

void note_resized(int) {
  resized = 1;
}

void note_continued(int) {
  continued = 1;
}

void note_child(int) {
  child_changed = 1;
}

void drop(int) {}

// A fault of the program's own code: the terminal back, then the default
// action, which the kernel put back as the handler was entered
// (SA_RESETHAND), ends the program by the signal.
void on_fault(int signal_number) {
  if (signals.restore_at_once) signals.restore_at_once();
  raise(signal_number);
}

// Those whose default action ends the program and that anyone may send;
// each ends it as Ctrl-C does.
constexpr int ending_signals[] = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

constexpr int lock_ending_signals[] = {SIGTERM, SIGHUP};

bool one_of(int signal_number, std::span<const int> list) {
  return std::find(list.begin(), list.end(), signal_number) != list.end();
}

bool ends_the_program(int signal_number) {
  return one_of(signal_number, ending_signals) ||
         (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX);
}

struct Action {
  void (*handler)(int) = SIG_DFL;
  int flags = 0;
  bool even_if_ignored = false;        // else a signal ignored from the start stays so
  bool only_over_the_default = false;  // a handler there already (a sanitizer's) stays
};

// The program's action for each signal.
Action program_action(int signal_number) {
  if (ends_the_program(signal_number)) return {note_ending};
  if (one_of(signal_number, fault_signals))
    return {on_fault, static_cast<int>(SA_RESETHAND | SA_NODEFER), false, true};
  switch (signal_number) {
    case SIGWINCH:
      return {note_resized};
    case SIGCONT:
      return {note_continued};
    // Caught rather than ignored: a command the program starts gets the
    // default back at exec, where an ignored signal would stay ignored.
    case SIGPIPE:
    case SIGXFSZ:
      return {drop, 0, true};
    default:
      return {};  // SIGTSTP among them: stopped by its default, in ordinary code
  }
}

Action lock_action(int signal_number) {
  if (one_of(signal_number, lock_ending_signals)) return {note_ending, 0, true};
  switch (signal_number) {
    case SIGCHLD:
      return {note_child, SA_NOCLDSTOP, true};
    case SIGWINCH:
      return {note_resized, 0, true};
    case SIGCONT:
      return {note_continued, 0, true};
    default:
      if (one_of(signal_number, fault_signals)) return {SIG_DFL, 0, true};
      return {SIG_IGN, 0, true};
  }
}

// A child that becomes another program, and the end by a signal.
Action default_action(int) {
  return {SIG_DFL, 0, true};
}

bool is_noted(void (*handler)(int)) {
  return handler == note_ending || handler == note_resized || handler == note_continued ||
         handler == note_child;
}

// The one place that sets a signal's action.
void set_action(int signal_number, const Action& action, const sigset_t& held) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  if (now.sa_handler == SIG_IGN && !action.even_if_ignored) return;
  if (action.only_over_the_default && now.sa_handler != SIG_DFL) return;
  struct sigaction wanted {};
  wanted.sa_handler = action.handler;
  wanted.sa_mask = held;
  wanted.sa_flags = action.flags;
  // Fails only for the numbers the C library keeps for itself.
  sigaction(signal_number, &wanted, nullptr);
  if (is_noted(action.handler)) sigaddset(&signals.noted, signal_number);
}

// Every signal's action from `action_of`: each handler runs with the noted
// signals held, so that notes never cross.
void set_every_action(Action (*action_of)(int)) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    if (is_noted(action_of(signal_number).handler)) sigaddset(&held, signal_number);
  sigemptyset(&signals.noted);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    if (signal_number != SIGKILL && signal_number != SIGSTOP)
      set_action(signal_number, action_of(signal_number), held);
}

}  // namespace

void install_signal_handlers(SignalPlan plan) {
  if (signals.installed) return;
  signals.installed = true;
  signals.plan = plan;
  sigprocmask(SIG_SETMASK, nullptr, &signals.at_start);
  set_every_action(plan == SignalPlan::lock ? lock_action : program_action);
  if (plan == SignalPlan::lock) {
    sigprocmask(SIG_BLOCK, &signals.noted, nullptr);
  } else {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    signals.stop_descriptor = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
  }
}

void ignore_keyboard_signals() {
  sigset_t none;
  sigemptyset(&none);
  for (int signal_number : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU})
    set_action(signal_number, {SIG_IGN, 0, true}, none);
}

void start_signals_afresh() {
  set_every_action(default_action);
  if (signals.stop_descriptor >= 0) close(signals.stop_descriptor);
  const sigset_t at_start = signals.at_start;
  signals = {};
  sigprocmask(SIG_SETMASK, &at_start, nullptr);
  ending = 0;
  resized = 0;
  continued = 0;
  child_changed = 0;
}

sigset_t starting_signal_mask() {
  if (signals.installed) return signals.at_start;
  sigset_t now;
  sigprocmask(SIG_SETMASK, nullptr, &now);
  return now;
}

int ending_signal() {
  return ending;
}

void restore_at_once_with(void (*restore)()) {
  signals.restore_at_once = restore;
}

void hold_stops(bool held) {
  if (!signals.installed || signals.plan != SignalPlan::program) return;
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(held ? SIG_BLOCK : SIG_UNBLOCK, &stop, nullptr);
}

void end_by_default_action(int signal_number) {
  sigset_t none;
  sigemptyset(&none);
  set_action(signal_number, default_action(signal_number), none);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // not reached for a signal whose default ends the program
}

namespace signal_notes {

Notes& take() {
  Notes& notes = signals.unreported;
  notes.ending = ending;
  notes.resized = notes.resized || resized;
  notes.continued = notes.continued || continued;
  notes.child = notes.child || child_changed;
  resized = 0;
  continued = 0;
  child_changed = 0;
  return notes;
}

const sigset_t& noted_set() {
  return signals.noted;
}

int stop_descriptor() {
  return signals.stop_descriptor;
}

bool continues_reported() {
  return signals.plan == SignalPlan::lock;
}

void take_the_stop() {
  // The pending SIGTSTP comes in as the mask opens, and its default action
  // stops here; the mask is held again once the program goes on.
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, &before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace signal_notes

}  // namespace talvenik
