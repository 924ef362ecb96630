// Lock mode's signals. From the lock's first act every signal's handling is
// its own, whatever the parent left (install_lock_signal_handlers in
// signals.hpp): the keyboard's and job control's are ignored, as is every
// other signal that would end it, except TERM (the way out from another
// login) and HUP (the terminal is gone), which it notes together with CHLD
// and WINCH. The noted ones are held outside wait_for_lock_event, so they
// never cut into a PAM conversation.
#pragma once

namespace talvenik {

void take_lock_signals();

struct LockEvents {
  bool input = false;      // standard input is ready
  bool terminate = false;  // SIGTERM came (it stays noted)
  bool hang_up = false;    // SIGHUP came (it stays noted)
  bool child = false;      // a child changed state since the last wait
  bool resize = false;     // the window changed since the last wait
  bool lines = false;      // the picture's lines are ready to read
};

// Waits up to timeout_ms (negative: no limit) for standard input, the
// picture's lines on lines_fd (negative: none) or a noted signal.
LockEvents wait_for_lock_event(int timeout_ms, int lines_fd);

}  // namespace talvenik
