#include "console/terminal.hpp"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/clean_exit.hpp"
#include "console/cp437.hpp"
#include "console/sys.hpp"

namespace talvenik {

namespace {

Encoding encoding = Encoding::utf8;
bool input_tty = false;
bool output_tty = false;

void on_broken_pipe(int) {}

[[noreturn, gnu::cold, gnu::noinline]] void write_failed() {
  fatal(std::string("cannot write to standard output: ") + std::strerror(errno));
}

// Inlined, as it has one caller: a write at the bottom of fewer nested
// calls costs less, as each return after a system call is a mispredicted one.
void put(std::string_view bytes) {
  if (!write_all(STDOUT_FILENO, bytes)) write_failed();
}

// Puts the terminal's form of `cp437` at `out`; returns its size.
[[gnu::hot]] std::size_t translate(char* out, std::string_view cp437) {
  if (cp437.empty()) return 0;
  if (encoding == Encoding::cp437) return cp437.copy(out, cp437.size());
  return put_utf8(out, cp437);
}

// A console write is at most 4096 bytes, and a byte at most 3 in UTF-8, so
// it goes out in one piece; longer texts go in pieces of this size.
constexpr std::size_t piece_size = 4096;

// `first` then `second`, at most a piece in all, as one write.
[[gnu::always_inline]] inline void put_translated(std::string_view first, std::string_view second) {
  std::array<char, 3 * piece_size> buffer;
  std::size_t size = translate(buffer.data(), first);
  size += translate(buffer.data() + size, second);
  put({buffer.data(), size});
}

[[gnu::noinline]] void put_in_pieces(std::string_view first, std::string_view second) {
  while (!first.empty() || !second.empty()) {
    std::size_t from_first = std::min(first.size(), piece_size);
    std::size_t from_second = std::min(second.size(), piece_size - from_first);
    put_translated(first.substr(0, from_first), second.substr(0, from_second));
    first.remove_prefix(from_first);
    second.remove_prefix(from_second);
  }
}

}  // namespace

void terminal_init(Encoding chosen) {
  encoding = chosen;
  input_tty = isatty(STDIN_FILENO) == 1;
  output_tty = isatty(STDOUT_FILENO) == 1;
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
  return encoding;
}

bool terminal_shared_state() {
  return input_tty && output_tty;
}

bool terminal_input_is_tty() {
  return input_tty;
}

[[gnu::hot]] void terminal_write(std::string_view first, std::string_view second) {
  if (first.size() + second.size() <= piece_size)
    put_translated(first, second);
  else
    put_in_pieces(first, second);
  // Here rather than in the console, so that every layer above can hand
  // its write down as its last act.
  finish_if_signalled();
}

}  // namespace talvenik
