#include "talvenik/terminal.hpp"

#include <poll.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/output/clean_exit.hpp"
#include "console/output/cp437.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/sys.hpp"

namespace talvenik {

namespace {

// What terminal_init found out and chose: set once at program start, read
// for every write until the program ends.
struct TerminalState {
  Encoding encoding = Encoding::utf8;
  bool input_tty = false;
  bool output_tty = false;
  bool strip_colours = false;
  ColourStrip colour_strip;
};

TerminalState terminal;

void on_broken_pipe(int) {}

constexpr int hang_up_wait_ms = 100;

// A console write is at most 4096 bytes, and a byte at most 3 in UTF-8, so
// it goes out in one piece; longer texts go in pieces of this size.
constexpr std::size_t piece_size = 4096;

[[noreturn]] void write_failed() {
  // A terminal that hangs up fails the writes a moment before its SIGHUP is
  // sent: the signal, if it comes, ends the program in this wait.
  if (errno == EIO && terminal.output_tty) {
    const int error = errno;
    poll(nullptr, 0, hang_up_wait_ms);
    errno = error;
  }
  fatal(std::string("cannot write to standard output: ") + std::strerror(errno));
}

std::size_t translate(char* out, std::string_view piece) {
  switch (terminal.encoding) {
    case Encoding::utf8:
      return put_utf8(out, piece);
    case Encoding::cp437:
      return piece.copy(out, piece.size());
    case Encoding::ascii:
      return put_ascii(out, piece);
  }
  return 0;
}

}  // namespace

void terminal_init(Encoding chosen) {
  terminal.encoding = chosen;
  terminal.input_tty = isatty(STDIN_FILENO) == 1;
  terminal.output_tty = isatty(STDOUT_FILENO) == 1;
  // A reader that goes away must give EPIPE and a message, not a silent end.
  // Caught rather than ignored: a command the program starts gets the default
  // back at exec, where an ignored signal would stay ignored.
  struct sigaction action {};
  action.sa_handler = on_broken_pipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

Encoding terminal_encoding() {
  return terminal.encoding;
}

void terminal_strip_colours(bool strip) {
  terminal.strip_colours = strip;
}

bool terminal_shared_state() {
  return terminal.input_tty && terminal.output_tty;
}

bool terminal_input_is_tty() {
  return terminal.input_tty;
}

bool terminal_output_is_tty() {
  return terminal.output_tty;
}

void terminal_write(std::string_view bytes) {
  std::array<char, 3 * (piece_size + ColourStrip::max_held)> translated;
  std::array<char, piece_size + ColourStrip::max_held> stripped;
  do {
    std::string_view piece = bytes.substr(0, piece_size);
    bytes.remove_prefix(piece.size());
    if (terminal.strip_colours)
      piece = {stripped.data(), terminal.colour_strip.filter(stripped.data(), piece)};
    std::size_t size = translate(translated.data(), piece);
    if (size > 0 && !write_all(STDOUT_FILENO, {translated.data(), size})) write_failed();
  } while (!bytes.empty());
  finish_if_signalled();
}

}  // namespace talvenik
