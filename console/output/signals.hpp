// The program's signal handlers, all installed at start by one call. A
// handler only notes what came, or, for a stop, gives the terminal back
// around it; the program acts on an ending signal where it can end cleanly:
// the savers' run loop, the run-time's keyboard read, and the terminal edge
// when a write cannot finish. Lower layers report such a signal and return.
#pragma once

#include <span>

namespace talvenik {

// Installs every handler, once (console_init calls it); later calls change
// nothing. A signal ignored from the start (nohup, a background job) stays
// ignored, but for SIGPIPE. No handler restarts the call it cuts short: a
// wait returns, and the layer that waited goes on or reports.
//   SIGINT, SIGTERM, SIGHUP, SIGQUIT: noted in arrived_signal (sys.hpp); the
//     action goes back to the default, so that the program ends by the
//     signal once it has taken the way out, and a second one ends it at once.
//   SIGTSTP: the terminal as it was, the stop, then the modes again
//     (terminal_modes.hpp); SIGCONT: the modes again.
//   SIGWINCH: noted for window_resized (window_size.hpp).
//   SIGPIPE: nothing, so that a write to a closed pipe fails with EPIPE.
//   SIGXFSZ: nothing, so that a write past the file size limit (ulimit -f)
//     fails with EFBIG, as on a full disk, rather than ending the program.
void install_signal_handlers();

// talvenik --lock, in place of install_signal_handlers: every signal's
// action is the lock's own, whatever its parent left. The `noted` ones call
// `note`, each with all of them held (SIGCHLD not for a child's stops); the
// faults of the program's own code (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGSYS, SIGTRAP) and SIGCONT keep their default action; every
// other signal is ignored, the keyboard's and job control's (SIGINT,
// SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU) among them.
void install_lock_signal_handlers(std::span<const int> noted, void (*note)(int));

// Every signal at its default action, none held: for a child that becomes
// a program of another kind.
void reset_signal_handlers();

// Ends the program at once by the signal's default action (to a shell,
// status 128 plus its number).
[[noreturn]] void end_by_default_action(int signal_number);

}  // namespace talvenik
