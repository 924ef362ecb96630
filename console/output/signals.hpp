// The program's signals: every action set by one function at start, the
// handlers, which only note what came, and the notes, which only the wait
// (events.hpp) takes. A handler does more only where the program must end
// at once: a second ending signal, or a fault of its own code, put the
// terminal's modes back with a try that does not wait, and end by the
// signal. The program acts on a note in ordinary code: a stop gives the
// terminal back, stops, and takes it again there, not in a handler.
#pragma once

#include <csignal>

namespace talvenik {

// Whose actions install_signal_handlers sets.
enum class SignalPlan {
  // Every program: the signals whose default action ends the program are
  // noted as ending it (see ending_signal), those of its own faults put the
  // terminal back first; SIGWINCH and SIGCONT are noted; SIGTSTP keeps its
  // default, held while the terminal is changed (hold_stops); SIGPIPE and
  // SIGXFSZ are caught and dropped, so that a write fails with EPIPE or
  // EFBIG instead of ending the program. A signal ignored from the start
  // (nohup, a background job) stays ignored, but for those two.
  program,
  // talvenik --lock: SIGTERM and SIGHUP noted as ending it, SIGCHLD,
  // SIGWINCH and SIGCONT noted, all five held outside the wait so that they
  // never cut into a PAM conversation; the faults at their defaults; every
  // other signal ignored, the keyboard's and job control's among them. The
  // lock keeps the terminal's modes itself: every continue is an event.
  lock,
};

// Sets every signal's action for `plan`, once (console_init calls it for a
// program); later calls change nothing. No handler restarts the call it
// cuts short: a wait returns, and the layer that waited goes on or reports.
void install_signal_handlers(SignalPlan plan = SignalPlan::program);

// SIGINT, SIGQUIT, SIGTSTP, SIGTTIN and SIGTTOU ignored at once: the first
// act of a program that is to be a lock (talvenik --lock), before anything
// else can take the time in which a key would end or stop it.
void ignore_keyboard_signals();

// For a child forked to become a program of another kind (the lock's
// picture): every action at its default, the mask the process started
// with, no notes; install_signal_handlers then installs again.
void start_signals_afresh();

// The mask the process started with, for a command it starts.
sigset_t starting_signal_mask();

// The first ending signal that has arrived, 0 until one does: the program
// is ending, by it. Writes and reads stop waiting once it is set.
int ending_signal();

// What a second ending signal or a fault runs before the end: the way out
// at once (sys.hpp registers it); safe in a handler.
void restore_at_once_with(void (*restore)());

// While held, SIGTSTP stays pending instead of stopping the program, and
// the wait sees it (stop_descriptor): held while the terminal is changed,
// so that the stop can give it back first.
void hold_stops(bool held);

// Ends the program at once by the signal's default action (to a shell,
// status 128 plus its number). The one action set after the start: only the
// default action ends a program by its signal, and the handlers stay
// installed until then so that a second signal is still noted.
[[noreturn]] void end_by_default_action(int signal_number);

// For the wait (events.cpp) alone.
namespace signal_notes {

struct Notes {
  int ending = 0;  // stays noted
  bool resized = false;
  bool continued = false;
  bool child = false;
};

// What was noted and not yet reported, the handlers' newest added in; the
// wait clears each as it reports it (the handlers never touch these). The
// noted signals must be held (noted_set) while it is called.
Notes& take();

// The signals whose handlers note: held while the notes are looked at,
// let in while the wait waits.
const sigset_t& noted_set();

// Readable while a held stop is pending; -1 when stops are not held.
int stop_descriptor();

// Whether every continue after a stop is an event (the lock's plan, whose
// modes are its own to take back), not only one that entered
// terminal_modes again.
bool continues_reported();

// Lets a pending stop in: the program stops by SIGTSTP's default action
// (an orphaned job, which no shell could continue, is not stopped) and
// goes on here after SIGCONT.
void take_the_stop();

}  // namespace signal_notes

}  // namespace talvenik
