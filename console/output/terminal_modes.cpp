#include "console/output/terminal_modes.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "console/output/read_some.hpp"
#include "console/output/sys.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

constexpr std::string_view enter_alternate_screen = "\x1b[?1049h\x1b[?25l";
constexpr std::string_view leave_alternate_screen = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::string_view enter_clicks = "\x1b[?1000h";
constexpr std::string_view leave_clicks = "\x1b[?1000l";
constexpr std::string_view show_cursor = "\x1b[?25h";
constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view enter_no_wrap = "\x1b[?7l";
constexpr std::string_view leave_no_wrap = "\x1b[?7h";

// What the program asked for and what the terminal has now. One for the
// program; the stop's and the continue's handlers read and change it too, so
// the code changes it only with those signals held.
struct ModesState {
  volatile std::sig_atomic_t want_alternate_screen = 0;
  volatile std::sig_atomic_t want_keys = 0;
  volatile std::sig_atomic_t want_concealed = 0;
  volatile std::sig_atomic_t want_typing_cursor = 0;
  volatile std::sig_atomic_t termios_changed = 0;
  volatile std::sig_atomic_t alternate_screen_on = 0;
  volatile std::sig_atomic_t clicks_on = 0;
  volatile std::sig_atomic_t want_no_wrap = 0;
  volatile std::sig_atomic_t no_wrap_on = 0;
  volatile std::sig_atomic_t resumed = 0;
  termios original{};  // as the terminal was before the first change
  bool original_saved = false;
  bool on_the_way_out = false;
};
ModesState state;

// The terminal's settings for what is wanted; the original when nothing is.
void put_termios() {
  if (!state.original_saved) return;
  if (!state.want_keys && !state.want_concealed) {
    if (state.termios_changed) tcsetattr(STDIN_FILENO, TCSANOW, &state.original);
    state.termios_changed = 0;
    return;
  }
  termios wanted = state.original;
  if (state.want_keys) {
    wanted.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    wanted.c_cc[VMIN] = 1;
    wanted.c_cc[VTIME] = 0;
  } else {
    // The line end still echoes, so the screen moves on as after a typed line.
    wanted.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    wanted.c_lflag |= ECHONL;
  }
  // Now, not after the output drains: a terminal that stopped reading must
  // not hold the program.
  tcsetattr(STDIN_FILENO, TCSANOW, &wanted);
  state.termios_changed = 1;
}

// Enters what is wanted and not yet in force; true when something was.
bool apply_wanted() {
  const bool was_changed = state.termios_changed;
  put_termios();
  bool entered = state.termios_changed && !was_changed;
  char bytes[enter_alternate_screen.size() + show_cursor.size() + enter_clicks.size() +
             enter_no_wrap.size()];
  std::size_t size = 0;
  if (state.want_alternate_screen && !state.alternate_screen_on && terminal_output_is_tty()) {
    size += enter_alternate_screen.copy(bytes + size, enter_alternate_screen.size());
    if (state.want_typing_cursor) size += show_cursor.copy(bytes + size, show_cursor.size());
    state.alternate_screen_on = 1;
  }
  if (state.want_keys && !state.clicks_on && terminal_output_is_tty()) {
    size += enter_clicks.copy(bytes + size, enter_clicks.size());
    state.clicks_on = 1;
  }
  if (state.want_no_wrap && !state.no_wrap_on && terminal_output_is_tty()) {
    size += enter_no_wrap.copy(bytes + size, enter_no_wrap.size());
    state.no_wrap_on = 1;
  }
  terminal_write_raw({bytes, size});  // the signals are held: it must not wait for ever
  return entered || size > 0;
}

// Puts the terminal back as it was, whatever is wanted; false when the bytes
// that do it could not all be written.
bool restore_terminal() {
  char bytes[leave_no_wrap.size() + leave_clicks.size() + leave_alternate_screen.size()];
  std::size_t size = 0;
  if (state.no_wrap_on) size += leave_no_wrap.copy(bytes + size, leave_no_wrap.size());
  if (state.clicks_on) size += leave_clicks.copy(bytes + size, leave_clicks.size());
  if (state.alternate_screen_on)
    size += leave_alternate_screen.copy(bytes + size, leave_alternate_screen.size());
  state.clicks_on = 0;
  state.no_wrap_on = 0;
  state.alternate_screen_on = 0;
  const bool written = terminal_write_raw({bytes, size});
  const int write_error = errno;
  // Put back from the background too, never stopped there (SIGTTOU held).
  sigset_t no_stop, before;
  sigemptyset(&no_stop);
  sigaddset(&no_stop, SIGTTOU);
  sigprocmask(SIG_BLOCK, &no_stop, &before);
  if (state.termios_changed) tcsetattr(STDIN_FILENO, TCSANOW, &state.original);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  state.termios_changed = 0;
  errno = write_error;
  return written;
}

// Held while the state changes. SIGTTOU with them: a change of the
// terminal's settings there never stops the program (wait_for_foreground
// does, before it).
sigset_t stop_and_continue() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGTTOU);
  return set;
}

// A background job that changes the terminal's settings is stopped by
// SIGTTOU until the shell brings it to the foreground, as other full-screen
// programs are: it waits here, before any change, with SIGTTOU open. False
// when an ending signal came first (a continue lets it in): the program is to
// end, not to take the terminal. Safe in a signal handler.
bool wait_for_foreground() {
  if (!state.original_saved) return !arrived_signal;
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  sigprocmask(SIG_UNBLOCK, &stop, &before);
  // Setting what is there changes nothing, but stops a background job.
  termios now{};
  while (!arrived_signal && tcgetattr(STDIN_FILENO, &now) == 0 &&
         tcsetattr(STDIN_FILENO, TCSANOW, &now) != 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return !arrived_signal;
}

// Raw keys and concealed typing change the settings; the screen's modes
// are only written.
bool settings_wanted() {
  return state.want_keys || state.want_concealed;
}

// The first change of the terminal puts its restoring on the way out.
void restore_on_the_way_out() {
  if (state.on_the_way_out) return;
  state.on_the_way_out = true;
  add_way_out([] { leave_terminal_modes(); });
}

// Runs `change` with the handlers kept out, so they never see half a change.
template <typename Change>
void with_signals_held(Change change) {
  const sigset_t held = stop_and_continue();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  change();
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void save_original() {
  if (!state.original_saved && terminal_input_is_tty())
    state.original_saved = tcgetattr(STDIN_FILENO, &state.original) == 0;
}

}  // namespace

void enter_terminal_modes(const TerminalModes& modes) {
  save_original();
  if (modes.keys && !wait_for_foreground()) return;
  with_signals_held([&] {
    restore_on_the_way_out();
    // A mode no longer asked for is left first.
    if ((state.alternate_screen_on && !modes.alternate_screen) ||
        (state.clicks_on && !modes.keys) || (state.no_wrap_on && !modes.no_wrap))
      restore_terminal();
    state.want_alternate_screen = modes.alternate_screen;
    state.want_no_wrap = modes.no_wrap;
    state.want_keys = modes.keys && state.original_saved;
    apply_wanted();
  });
}

bool leave_terminal_modes() {
  bool written = true;
  with_signals_held([&] {
    state.want_alternate_screen = 0;
    state.want_no_wrap = 0;
    state.want_keys = 0;
    state.want_concealed = 0;
    written = restore_terminal();
  });
  return written;
}

bool key_waiting(int timeout_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, timeout_ms) <= 0) return false;
  // One byte at a time, and the next only while the key is unfinished and
  // its bytes have come: a lone Esc is a key too.
  char key[16];
  std::size_t size = 0;
  do {
    if (read_some(STDIN_FILENO, key + size, 1) <= 0) break;
    ++size;
  } while (size < sizeof key && !key_complete({key, size}) && poll(&input, 1, 0) > 0);
  return true;
}

bool key_complete(std::string_view bytes) {
  if (bytes.empty()) return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const std::size_t size = bytes.size();
  if (byte(0) == 0x1b) {
    if (size < 2) return false;
    if (bytes[1] == 'O') return size >= 3;
    if (bytes[1] != '[') return true;
    if (size >= 3 && bytes[2] == 'M') return size >= 6;  // ESC [ M, button, column, row
    return size >= 3 && byte(size - 1) >= 0x40 && byte(size - 1) <= 0x7e;
  }
  std::size_t length = 1;  // ASCII, and a stray byte
  if (byte(0) >= 0xc0 && byte(0) < 0xe0) length = 2;
  if (byte(0) >= 0xe0 && byte(0) < 0xf0) length = 3;
  if (byte(0) >= 0xf0 && byte(0) < 0xf8) length = 4;
  // A byte that does not go on the character ends it early.
  return size >= length || (size > 1 && (byte(size - 1) & 0xc0) != 0x80);
}

void show_typing_cursor(bool shown) {
  with_signals_held([&] {
    state.want_typing_cursor = shown;
    if (state.alternate_screen_on) terminal_write_raw(shown ? show_cursor : hide_cursor);
  });
}

bool input_before_resume() {
  sigset_t held = stop_and_continue();
  for (int ending : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, ending);
  for (;;) {
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    if (arrived_signal) {  // the read that follows reports it at once
      sigprocmask(SIG_SETMASK, &before, nullptr);
      return true;
    }
    if (state.resumed) {
      state.resumed = 0;
      sigprocmask(SIG_SETMASK, &before, nullptr);
      return false;
    }
    // The signals come only inside the wait, so a continue or an ending
    // signal cannot slip in between the look and the wait.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &before);
    const int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready > 0 || (ready < 0 && error != EINTR)) return true;
  }
}

void suspend_terminal_modes() {
  restore_terminal();
}

void resume_terminal_modes() {
  // Continued in the background (bg), it waits to be in the foreground again.
  if (settings_wanted() && !wait_for_foreground()) return;
  if (apply_wanted()) state.resumed = 1;
}

bool terminal_modes_resumed() {
  if (!state.resumed) return false;
  state.resumed = 0;
  return true;
}

bool conceal_typing() {
  bool concealed = false;
  save_original();
  if (!wait_for_foreground()) return false;
  with_signals_held([&] {
    if (state.want_concealed || !state.original_saved) return;
    restore_on_the_way_out();
    state.want_concealed = 1;
    put_termios();
    concealed = true;
  });
  return concealed;
}

void reveal_typing() {
  with_signals_held([] {
    state.want_concealed = 0;
    put_termios();
  });
}

}  // namespace talvenik
