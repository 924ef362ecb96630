/*
 * Switches the terminal to the alternate screen and to unechoed, unbuffered key input, and back.
 * `entered` records what is on, so entering twice does nothing more and leaving undoes only what
 * was entered.
 */
#include "console/terminal_modes.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cstdlib>

#include "console/sys.hpp"

namespace talvenik {

namespace {

TerminalModes entered;
bool saved = false;
termios original{};

}  // namespace

void enter_terminal_modes(const TerminalModes& modes) {
  if (modes.alternate_screen && !entered.alternate_screen && isatty(STDOUT_FILENO))
    write_all(STDOUT_FILENO, "\x1b[?1049h\x1b[?25l");
  if (modes.keys && !entered.keys && isatty(STDIN_FILENO)) {
    if (!saved) saved = tcgetattr(STDIN_FILENO, &original) == 0;
    termios raw = original;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    write_all(STDOUT_FILENO, "\x1b[?1000h");
  }
  // Tested before the flags below change. A second registration after leaving is harmless, as
  // leave_terminal_modes clears `entered`.
  if (!entered.alternate_screen && !entered.keys) std::atexit(leave_terminal_modes);
  entered.alternate_screen |= modes.alternate_screen && isatty(STDOUT_FILENO);
  entered.keys |= modes.keys && isatty(STDIN_FILENO);
}

void leave_terminal_modes() {
  if (entered.keys) {
    write_all(STDOUT_FILENO, "\x1b[?1000l");
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
  }
  if (entered.alternate_screen) write_all(STDOUT_FILENO, "\x1b[0m\x1b[?25h\x1b[?1049l");
  entered = {};
}

// Consumes up to 256 bytes of what was typed and discards them. A timeout of 0 only looks; a
// negative one waits without limit.
bool key_waiting(int timeout_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, timeout_ms) <= 0) return false;
  char drained[256];
  if (read(STDIN_FILENO, drained, sizeof drained) <= 0) return false;
  return true;
}

bool terminal_modes_resumed() {
  return false;
}

}  // namespace talvenik
