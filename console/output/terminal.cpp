#include "talvenik/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/output/cp437.hpp"
#include "console/output/escape_sequences.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"

namespace talvenik {

namespace {

// What terminal_init found out and chose: set once at program start, read
// for every write until the program ends.
struct TerminalState {
  Encoding encoding = Encoding::utf8;
  bool input_tty = false;
  bool output_tty = false;
  int keys = -1;  // the terminal keys are read from: standard input, or the controlling one
  Dropped dropped = Dropped::none;
  ColorStrip strip;
  bool map_colors = false;
  ColorMap color_map;
};

TerminalState terminal;

constexpr int hang_up_wait_ms = 100;

// A console write is at most 4096 bytes, and a byte at most 3 in UTF-8, so
// it goes out in one piece; longer texts go in pieces of this size.
constexpr std::size_t piece_size = 4096;

// A piece with its colours dropped or rewritten, then translated. Too large
// for the stack; the program writes from one thread, never from a handler.
struct WriteBuffers {
  static constexpr std::size_t filtered_size =
      ColorMap::max_growth * (piece_size + ColorMap::max_held);
  static_assert(filtered_size >= piece_size + ColorStrip::max_held);
  std::array<char, filtered_size> filtered;
  std::array<char, 3 * filtered_size> translated;
};

WriteBuffers buffers;

[[noreturn]] void write_failed() {
  const int error = errno;
  // The terminal edge's decision: a write that an ending signal cut short,
  // and that the terminal did not take in time, ends the program by it.
  finish_if_signalled();
  // A terminal that hangs up fails the writes a moment before its SIGHUP is
  // sent: the signal, if it comes, ends the program (fatal) after this wait.
  if (error == EIO && terminal.output_tty) poll(nullptr, 0, hang_up_wait_ms);
  fatal(std::string("cannot write to standard output: ") + std::strerror(error));
}

// The terminal's form of `piece`: the piece itself where it needs no
// translation, else what is put at `room`.
std::string_view translate(char* room, std::string_view piece) {
  switch (terminal.encoding) {
    case Encoding::utf8:
      return to_utf8(room, piece);
    case Encoding::cp437:
      return piece;
    case Encoding::ascii:
      return {room, put_ascii(room, piece)};
  }
  return piece;
}

void write_reset() {
  terminal_write_raw(escape::reset_attributes);
}

// A fresh strip: what the old one held of an unfinished sequence goes with it.
void drop_sequences(Dropped dropped) {
  terminal.dropped = dropped;
  terminal.strip = ColorStrip(dropped);
}

}  // namespace

void terminal_init(Encoding chosen) {
  terminal.encoding = chosen;
  terminal.input_tty = isatty(STDIN_FILENO) == 1;
  terminal.output_tty = isatty(STDOUT_FILENO) == 1;
  terminal.keys = terminal.input_tty ? STDIN_FILENO : -1;
}

int terminal_keys() {
  return terminal.keys;
}

bool terminal_keys_from_controlling_terminal() {
  // Only where standard output is the controlling terminal: the keys come
  // from the terminal the picture is drawn on.
  if (terminal.keys >= 0 || !terminal.output_tty || tcgetsid(STDOUT_FILENO) < 0)
    return terminal.keys >= 0;
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0 && isatty(tty) == 1) {
    terminal.keys = tty;
    return true;
  }
  if (tty >= 0) close(tty);
  return false;
}

Encoding terminal_encoding() {
  return terminal.encoding;
}

Dropped terminal_dropped() {
  return terminal.dropped;
}

void terminal_strip_colors(bool strip) {
  drop_sequences(strip ? Dropped::colors : Dropped::none);
}

void terminal_strip_colours(bool strip) {
  terminal_strip_colors(strip);
}

void terminal_modern() {
  // A terminal that cannot move the cursor cannot clear the screen either.
  if (environment_names_dumb_terminal())
    drop_sequences(Dropped::controls);
  else
    terminal_strip_colors(!environment_wants_color());
  if (terminal.dropped == Dropped::none && terminal.output_tty) add_way_out(write_reset);
}

std::string terminal_bytes(std::string_view bytes) {
  std::string stripped(bytes.size() + ColorStrip::max_held, '\0');
  if (terminal.dropped == Dropped::none)
    stripped.assign(bytes);
  else
    stripped.resize(ColorStrip(terminal.dropped).filter(stripped.data(), bytes));
  std::string room(3 * stripped.size(), '\0');
  return std::string(translate(room.data(), stripped));
}

bool terminal_error_is_output() {
  struct stat output {
  }, error{};
  return terminal.output_tty && isatty(STDERR_FILENO) == 1 && fstat(STDOUT_FILENO, &output) == 0 &&
         fstat(STDERR_FILENO, &error) == 0 && output.st_rdev == error.st_rdev;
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

void terminal_map_colors(const Palette& palette, ColorDepth depth) {
  terminal.color_map.use(palette, depth);
  // What the map holds of a sequence still goes out through it.
  terminal.map_colors = palette != identity_palette() || terminal.color_map.holding();
}

void terminal_write(std::string_view bytes) {
  char* const filtered = buffers.filtered.data();
  char* const translated = buffers.translated.data();
  do {
    std::string_view piece = bytes.substr(0, piece_size);
    bytes.remove_prefix(piece.size());
    if (terminal.dropped != Dropped::none)
      piece = {filtered, terminal.strip.filter(filtered, piece)};
    else if (terminal.map_colors)
      piece = {filtered, terminal.color_map.filter(filtered, piece)};
    const std::string_view out = translate(translated, piece);
    if (!out.empty() && !write_all(STDOUT_FILENO, out)) write_failed();
  } while (!bytes.empty());
}

bool terminal_write_raw(std::string_view bytes) {
  return write_soon(STDOUT_FILENO, bytes);
}

std::size_t terminal_send_now(std::string_view bytes) {
  return write_without_waiting(STDOUT_FILENO, bytes);
}

}  // namespace talvenik
