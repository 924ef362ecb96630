#include "console/output/terminal_modes.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "console/output/clean_exit.hpp"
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

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the program asked for and what the terminal has now. One for the
// program; the signal handlers read and change it too, so the code changes
// it only with those signals blocked.
struct ModesState {
  volatile std::sig_atomic_t want_alternate_screen = 0;
  volatile std::sig_atomic_t want_keys = 0;
  volatile std::sig_atomic_t want_concealed = 0;
  volatile std::sig_atomic_t want_typing_cursor = 0;
  volatile std::sig_atomic_t termios_changed = 0;
  volatile std::sig_atomic_t alternate_screen_on = 0;
  volatile std::sig_atomic_t clicks_on = 0;
  volatile std::sig_atomic_t resumed = 0;
  termios original{};  // as the terminal was before the first change
  bool original_saved = false;
  bool handlers_installed = false;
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
  char bytes[enter_alternate_screen.size() + show_cursor.size() + enter_clicks.size()];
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
  write_soon(STDOUT_FILENO, {bytes, size});  // the signals are held: it must not wait for ever
  return entered || size > 0;
}

// Puts the terminal back as it was, whatever is wanted; false when the bytes
// that do it could not all be written.
bool restore_terminal() {
  char bytes[leave_clicks.size() + leave_alternate_screen.size()];
  std::size_t size = 0;
  if (state.clicks_on) size += leave_clicks.copy(bytes + size, leave_clicks.size());
  if (state.alternate_screen_on)
    size += leave_alternate_screen.copy(bytes + size, leave_alternate_screen.size());
  state.clicks_on = 0;
  state.alternate_screen_on = 0;
  const bool written = write_soon(STDOUT_FILENO, {bytes, size});
  const int write_error = errno;
  if (state.termios_changed) tcsetattr(STDIN_FILENO, TCSANOW, &state.original);
  state.termios_changed = 0;
  errno = write_error;
  return written;
}

// The stop: the terminal as it was while stopped, the modes again after.
void on_stop(int) {
  const int saved_errno = errno;
  restore_terminal();
  raise_by_default(SIGTSTP);  // stops here; an orphaned job is not stopped and goes straight on
  if (apply_wanted()) state.resumed = 1;
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  if (apply_wanted()) state.resumed = 1;
  errno = saved_errno;
}

sigset_t our_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : ending_signals) sigaddset(&set, signal_number);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

// Takes over the signals whose default would leave the terminal changed:
// the ending ones take the way out, then end by their default action. One
// already caught (--clean-exit) or ignored is left alone: the way out puts
// the terminal back in those paths too.
void install_handlers() {
  if (state.handlers_installed) return;
  state.handlers_installed = true;
  add_way_out([] { leave_terminal_modes(); });
  const struct {
    int signal_number;
    void (*handler)(int);
  } takeovers[] = {{SIGINT, end_by_signal},  {SIGTERM, end_by_signal}, {SIGHUP, end_by_signal},
                   {SIGQUIT, end_by_signal}, {SIGTSTP, on_stop},       {SIGCONT, on_continue}};
  for (const auto& takeover : takeovers) {
    struct sigaction now {};
    sigaction(takeover.signal_number, nullptr, &now);
    if (now.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = takeover.handler;
    action.sa_mask = our_signals();
    // The continue must reach the stop's handler, which waits for it.
    if (takeover.signal_number == SIGTSTP) sigdelset(&action.sa_mask, SIGCONT);
    // A read waiting for a line goes on after a stop.
    action.sa_flags = SA_RESTART;
    sigaction(takeover.signal_number, &action, nullptr);
  }
}

// Runs `change` with the handlers kept out, so they never see half a change.
template <typename Change>
void with_signals_held(Change change) {
  const sigset_t held = our_signals();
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
  with_signals_held([&] {
    save_original();
    install_handlers();
    // A mode no longer asked for is left first.
    if ((state.alternate_screen_on && !modes.alternate_screen) || (state.clicks_on && !modes.keys))
      restore_terminal();
    state.want_alternate_screen = modes.alternate_screen;
    state.want_keys = modes.keys && state.original_saved;
    apply_wanted();
  });
}

bool leave_terminal_modes() {
  bool written = true;
  with_signals_held([&] {
    state.want_alternate_screen = 0;
    state.want_keys = 0;
    state.want_concealed = 0;
    written = restore_terminal();
  });
  return written;
}

bool key_waiting(int timeout_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, timeout_ms);
  if (ready < 0) finish_if_signalled();
  if (ready <= 0) return false;
  // All that came at once: a click is several bytes, a key held down many.
  char pending[256];
  do {
    if (read_some(STDIN_FILENO, pending, sizeof pending) <= 0) break;
  } while (poll(&input, 1, 0) > 0);
  return true;
}

void show_typing_cursor(bool shown) {
  with_signals_held([&] {
    state.want_typing_cursor = shown;
    if (state.alternate_screen_on) write_soon(STDOUT_FILENO, shown ? show_cursor : hide_cursor);
  });
}

bool input_before_resume() {
  const sigset_t held = our_signals();
  for (;;) {
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    if (state.resumed) {
      state.resumed = 0;
      sigprocmask(SIG_SETMASK, &before, nullptr);
      return false;
    }
    // The signals come only inside the wait, so a continue cannot slip in
    // between the look at `resumed` and the wait.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &before);
    const int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready > 0 || (ready < 0 && error != EINTR)) return true;
    finish_if_signalled();
  }
}

bool terminal_modes_resumed() {
  if (!state.resumed) return false;
  state.resumed = 0;
  return true;
}

bool conceal_typing() {
  bool concealed = false;
  with_signals_held([&] {
    save_original();
    if (state.want_concealed || !state.original_saved) return;
    install_handlers();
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
