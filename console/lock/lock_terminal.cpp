/*
 * Puts the terminal on standard input into raw keys and back, and carries the lock's reads and
 * writes. One shared record holds the settings found and the lock's own: lock_terminal_enter fills
 * it, and until then, or after lock_terminal_leave, reasserting and leaving do nothing. Leaving
 * writes the screen's bytes before it restores the settings.
 */
#include "console/lock/lock_terminal.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

#include "console/output/escape_sequences.hpp"
#include "console/output/terminal_edge.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

constexpr auto enter_screen =
    escape::join({escape::alternate_screen_on, escape::cursor_hidden, escape::clear_screen});
// Auto-wrap on again too: the picture's child turns it off to draw the last cell.
constexpr auto leave_screen = escape::join({escape::reset_attributes, escape::wrap_on,
                                            escape::cursor_shown, escape::alternate_screen_off});

struct LockTerminal {
  termios original{};
  termios locked{};
  bool entered = false;
};
LockTerminal terminal;

}  // namespace

bool lock_input_is_terminal() {
  return isatty(STDIN_FILENO) == 1;
}

bool lock_output_is_terminal() {
  return isatty(STDOUT_FILENO) == 1;
}

// Without a terminal tcgetpgrp gives -1, which matches no group.
bool lock_terminal_in_foreground() {
  return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

bool lock_terminal_enter() {
  if (tcgetattr(STDIN_FILENO, &terminal.original) != 0) return false;
  terminal.locked = terminal.original;
  // With ICRNL off, Enter arrives as a carriage return, not a line feed.
  terminal.locked.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  terminal.locked.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  terminal.locked.c_cc[VMIN] = 1;
  terminal.locked.c_cc[VTIME] = 0;
  // Set before the call below, which does nothing without it.
  terminal.entered = true;
  lock_terminal_reassert();
  lock_terminal_write(lock_screen_bytes());
  return true;
}

void lock_terminal_reassert() {
  if (terminal.entered) tcsetattr(STDIN_FILENO, TCSANOW, &terminal.locked);
}

void lock_terminal_leave() {
  if (!terminal.entered) return;
  lock_terminal_write(leave_screen.view());
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal.original);
  terminal.entered = false;
}

void lock_terminal_write(std::string_view bytes) {
  terminal_write_raw(bytes);
}

std::size_t lock_terminal_write_some(std::string_view bytes) {
  return terminal_send_now(bytes);
}

std::string_view lock_screen_bytes() {
  return enter_screen.view();
}

// An empty result without failed means no key was waiting. A read of 0 bytes sets failed, as does
// an error other than EAGAIN; an interrupted read is made again.
WaitingKeys lock_terminal_read_waiting(std::span<char> into) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (into.empty() || poll(&input, 1, 0) <= 0) return {};
  ssize_t got;
  do got = read(STDIN_FILENO, into.data(), into.size());
  while (got < 0 && errno == EINTR);
  if (got > 0) return {static_cast<std::size_t>(got), false};
  return {0, got == 0 || errno != EAGAIN};
}

bool lock_terminal_hung_up() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // POLLHUP is reported without being asked for in events.
  return poll(&input, 1, 0) > 0 && (input.revents & POLLHUP) != 0;
}

void lock_terminal_discard_input() {
  tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace talvenik
