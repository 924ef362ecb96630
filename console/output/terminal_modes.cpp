#include "console/output/terminal_modes.hpp"

#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "console/output/escape_sequences.hpp"
#include "console/output/signals.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

constexpr auto entering_alternate_screen =
    escape::join({escape::alternate_screen_on, escape::cursor_hidden});
constexpr std::string_view enter_alternate_screen = entering_alternate_screen.view();
// The colours reset too, so that the user's screen is not left in ours.
constexpr auto leaving_alternate_screen =
    escape::join({escape::reset_attributes, escape::cursor_shown, escape::alternate_screen_off});
constexpr std::string_view leave_alternate_screen = leaving_alternate_screen.view();
constexpr std::string_view enter_clicks = escape::clicks_on;
constexpr std::string_view leave_clicks = escape::clicks_off;
constexpr std::string_view show_cursor = escape::cursor_shown;
constexpr std::string_view hide_cursor = escape::cursor_hidden;
constexpr std::string_view enter_no_wrap = escape::wrap_off;
constexpr std::string_view leave_no_wrap = escape::wrap_on;

// What the program asked for and what the terminal has now. One for the
// program; a handler that must end the program at once may take the way out
// (sys.hpp) while it changes.
struct ModesState {
  volatile std::sig_atomic_t want_alternate_screen = 0;
  volatile std::sig_atomic_t want_keys = 0;
  volatile std::sig_atomic_t want_concealed = 0;
  volatile std::sig_atomic_t want_raw_typing = 0;
  volatile std::sig_atomic_t want_typing_cursor = 0;
  volatile std::sig_atomic_t termios_changed = 0;
  volatile std::sig_atomic_t alternate_screen_on = 0;
  volatile std::sig_atomic_t clicks_on = 0;
  volatile std::sig_atomic_t want_no_wrap = 0;
  volatile std::sig_atomic_t no_wrap_on = 0;
  termios original{};  // as the terminal was before the first change
  bool original_saved = false;
  bool on_the_way_out = false;
};
ModesState state;

// The terminal's settings for what is wanted; the original when nothing is.
void put_termios() {
  if (!state.original_saved) return;
  if (!state.want_keys && !state.want_raw_typing && !state.want_concealed) {
    if (state.termios_changed) tcsetattr(terminal_keys(), TCSANOW, &state.original);
    state.termios_changed = 0;
    return;
  }
  termios wanted = state.original;
  if (state.want_keys || state.want_raw_typing) {
    // No flow control either: Ctrl-S would hold every write, and no key
    // but Ctrl-Q would end the program.
    wanted.c_iflag &= ~static_cast<tcflag_t>(IXON);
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
  tcsetattr(terminal_keys(), TCSANOW, &wanted);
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
  terminal_write_raw({bytes, size});  // a terminal that is behind must not hold the program
  return entered || size > 0;
}

// The bytes that leave the screen's modes in force, the last entered first.
constexpr std::size_t most_leave_bytes =
    leave_no_wrap.size() + leave_clicks.size() + leave_alternate_screen.size();
std::size_t leave_bytes(char (&bytes)[most_leave_bytes]) {
  std::size_t size = 0;
  if (state.no_wrap_on) size += leave_no_wrap.copy(bytes + size, leave_no_wrap.size());
  if (state.clicks_on) size += leave_clicks.copy(bytes + size, leave_clicks.size());
  if (state.alternate_screen_on)
    size += leave_alternate_screen.copy(bytes + size, leave_alternate_screen.size());
  return size;
}

// The settings as they were, from the background too, never stopped there
// (SIGTTOU held).
void put_original_termios() {
  sigset_t no_stop, before;
  sigemptyset(&no_stop);
  sigaddset(&no_stop, SIGTTOU);
  sigprocmask(SIG_BLOCK, &no_stop, &before);
  if (state.termios_changed) tcsetattr(terminal_keys(), TCSANOW, &state.original);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Puts the terminal back as it was, whatever is wanted; false when the bytes
// that do it could not all be written. The modes count as on until their
// bytes have gone, so that an end at once in between leaves them too.
bool restore_terminal() {
  char bytes[most_leave_bytes];
  const std::size_t size = leave_bytes(bytes);
  const bool written = terminal_write_raw({bytes, size});
  const int write_error = errno;
  state.clicks_on = 0;
  state.no_wrap_on = 0;
  state.alternate_screen_on = 0;
  put_original_termios();
  state.termios_changed = 0;
  errno = write_error;
  return written;
}

bool anything_in_force() {
  return state.termios_changed || state.alternate_screen_on || state.clicks_on || state.no_wrap_on;
}

// A stop waits for ordinary code while there is something to give back.
void hold_stops_while_in_force() {
  hold_stops(anything_in_force());
}

// Held while the settings change: a change of them never stops the program
// (wait_for_foreground does, before it).
sigset_t no_stop_for_output() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTTOU);
  return set;
}

// A background job that changes the terminal's settings is stopped by
// SIGTTOU until the shell brings it to the foreground, as other full-screen
// programs are: it waits here, before any change, with SIGTTOU open. False
// when an ending signal came first (a continue lets it in): the program is to
// end, not to take the terminal.
bool wait_for_foreground() {
  if (!state.original_saved) return !ending_signal();
  sigset_t stop, before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  sigprocmask(SIG_UNBLOCK, &stop, &before);
  // Setting what is there changes nothing, but stops a background job.
  termios now{};
  while (!ending_signal() && tcgetattr(terminal_keys(), &now) == 0 &&
         tcsetattr(terminal_keys(), TCSANOW, &now) != 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return !ending_signal();
}

// Raw keys, raw typing and concealed typing change the settings; the
// screen's modes are only written.
bool settings_wanted() {
  return state.want_keys || state.want_raw_typing || state.want_concealed;
}

// Every mode left; on the way out the program is ending, and a stop that
// came is not let in any more.
bool leave_every_mode(bool on_the_way_out);

// The first change of the terminal puts its restoring on the way out.
void restore_on_the_way_out() {
  if (state.on_the_way_out) return;
  state.on_the_way_out = true;
  add_way_out([] { leave_every_mode(true); });
}

template <typename Change>
void with_signals_held(Change change) {
  const sigset_t held = no_stop_for_output();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  change();
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void save_original() {
  if (!state.original_saved && terminal_keys() >= 0)
    state.original_saved = tcgetattr(terminal_keys(), &state.original) == 0;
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
  hold_stops_while_in_force();
}

namespace {

bool leave_every_mode(bool on_the_way_out) {
  bool written = true;
  with_signals_held([&] {
    state.want_alternate_screen = 0;
    state.want_no_wrap = 0;
    state.want_keys = 0;
    state.want_raw_typing = 0;
    state.want_concealed = 0;
    written = restore_terminal();
  });
  if (!on_the_way_out) hold_stops_while_in_force();
  return written;
}

}  // namespace

bool leave_terminal_modes() {
  return leave_every_mode(false);
}

void show_typing_cursor(bool shown) {
  with_signals_held([&] {
    state.want_typing_cursor = shown;
    if (state.alternate_screen_on) terminal_write_raw(shown ? show_cursor : hide_cursor);
  });
}

void suspend_terminal_modes() {
  restore_terminal();
}

bool resume_terminal_modes() {
  // Continued in the background (bg), it waits to be in the foreground again.
  if (settings_wanted() && !wait_for_foreground()) return false;
  bool entered = false;
  with_signals_held([&] { entered = apply_wanted(); });
  return entered;
}

// Puts one of the typing modes in force, once, undone on the way out.
bool start_typing_mode(volatile std::sig_atomic_t& wanted) {
  bool started = false;
  save_original();
  if (!wait_for_foreground()) return false;
  with_signals_held([&] {
    if (wanted || !state.original_saved) return;
    restore_on_the_way_out();
    wanted = 1;
    put_termios();
    started = true;
  });
  hold_stops_while_in_force();
  return started;
}

bool conceal_typing() {
  return start_typing_mode(state.want_concealed);
}

bool start_raw_typing() {
  return start_typing_mode(state.want_raw_typing);
}

void end_raw_typing() {
  with_signals_held([] {
    state.want_raw_typing = 0;
    put_termios();
  });
  hold_stops_while_in_force();
}

void reveal_typing() {
  with_signals_held([] {
    state.want_concealed = 0;
    put_termios();
  });
  hold_stops_while_in_force();
}

}  // namespace talvenik
