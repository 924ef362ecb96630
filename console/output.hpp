// Console output records: carriage control, line breaks, the stay marker.
//
// Bytes a record's first character puts in front of the rest of it:
//   "+"           CR                      (either state of the pending line)
//   "1"           CR LF FF BS SP CR       (either state)
//   "0"           CR LF, or CR LF CR LF when a line is pending
//   anything else nothing, or CR LF when a line is pending
// After a write that ends with the stay marker, the next record's first
// character is text (so a leading ESC is written), not carriage control.
// console_before_read writes CR LF when a line is pending and not held open,
// and only when standard input and output are one terminal (otherwise a read
// writes nothing and leaves the flags alone); console_close writes CR LF when
// a line is pending, which ends it.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

namespace talvenik {

struct ConsoleState {
  bool pending_line = false;  // a record was written and its line is not yet ended
  bool continuation = false;  // the last write ended with the stay marker
};

// Where a Console sends its bytes (code page 437): each put is one write, of
// `first` then `second`.
class ByteSink {
 public:
  virtual void put(std::string_view first, std::string_view second) = 0;

 protected:
  ~ByteSink() = default;
};

// The record rules of one standard output. Each write is collected and handed
// to the sink as one piece, at once.
class Console {
 public:
  // shared_state: standard input and output are the same console, so a read
  // sees and changes the output's flags; otherwise a read touches nothing here.
  Console(ByteSink& sink, bool shared_state);

  void write(std::span<const std::string_view> records, bool stay);
  // One record, as a span of one.
  void write(std::string_view record, bool stay);
  void before_read();
  void close();
  // Bytes outside the record convention (the run-time's own messages); the
  // flags keep their values.
  void write_direct(std::string_view bytes);

  const ConsoleState& state() const { return state_; }
  bool shared_state() const { return shared_; }

 private:
  // The bytes a record puts out: its carriage control's, then its text.
  std::pair<std::string_view, std::string_view> record_bytes(std::string_view record) const;
  void append_record(std::string_view record);
  void append(std::string_view bytes);
  void flush();

  ByteSink& sink_;
  bool shared_;
  ConsoleState state_;
  std::size_t used_ = 0;  // before the buffer: each write reads it
  std::array<char, 4096> buffer_{};
};

// The program's console on standard output (set up by console_init, after
// terminal_init).
void console_init();
extern Console* current_console;  // null until set up
Console& console_set_up();
// Inline, as the savers write through it for every cell they draw.
inline Console& console() {
  return current_console ? *current_console : console_set_up();
}
// Routes the console_* functions to another console (tests capture bytes so).
void console_use(Console& other);

// Inline, so that the write comes one call nearer the caller: every return
// after the system call is a mispredicted one, and the savers write for
// every cell they draw. (The terminal checks for a signal of --clean-exit
// after each write, so nothing here follows the write.)
inline void console_write(std::span<const std::string_view> records, bool stay) {
  console().write(records, stay);
}
inline void console_write(std::string_view record, bool stay) {
  console().write(record, stay);
}
inline void console_write(std::initializer_list<std::string_view> records, bool stay) {
  console_write(std::span<const std::string_view>(records.begin(), records.size()), stay);
}
void console_before_read();
void console_close();

// A small field that lives on the stack: no allocation.
template <std::size_t N>
struct Field {
  std::array<char, N> bytes{};
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
  operator std::string_view() const { return view(); }
};

// The integer field of width `width`: right-justified, blank-padded, digits
// zero-padded to at least `min_digits` (0: plain); too wide a value gives
// `width` asterisks. Widths up to 12 are supported.
Field<12> format_int(int value, int width, int min_digits = 0);

// "00" to "99", then "**" for any number outside them, so that a cursor
// position needs no division and no branch.
inline constexpr std::array<char, 202> digit_pairs = [] {
  std::array<char, 202> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  pairs[200] = pairs[201] = '*';
  return pairs;
}();

// ESC "[" rr ";" cc "H", each number of width 2 with at least 2 digits
// (format_int's "**" when it has more). Inline: the walkers place the cursor
// for every cell.
inline Field<8> cursor_to(int row, int col) {
  auto two_digits = [](int n) {
    return &digit_pairs[2 * (static_cast<unsigned>(n) < 100 ? static_cast<std::size_t>(n) : 100)];
  };
  const char* r = two_digits(row);
  const char* c = two_digits(col);
  return {{'\x1b', '[', r[0], r[1], ';', c[0], c[1], 'H'}, 8};
}

}  // namespace talvenik
