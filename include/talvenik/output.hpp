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
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace talvenik {

// The carriage-control characters a record can start with.
namespace carriage {
constexpr char overprint = '+';  // back to column 1 of the same line
constexpr char new_line = ' ';
constexpr char skip_line = '0';  // an empty line, then a new one
constexpr char new_page = '1';
}  // namespace carriage

// A record: its carriage control, then its text.
std::string make_record(char control, std::string_view text);

// Whether a write ends with the stay marker, which keeps its line open so
// that the next record's first character is text.
enum class Stay { no, open };

// The two flags of a console's records.
struct ConsoleState {
  bool pending_line = false;  // a record was written and its line is not yet ended
  bool continuation = false;  // the last write ended with the stay marker
};

// Where a Console sends its bytes (code page 437): each put is one write.
class ByteSink {
 public:
  // Takes one write's bytes, code page 437 and escape sequences as they are.
  virtual void put(std::string_view bytes) = 0;

 protected:
  ~ByteSink() = default;
};

// The record rules of one standard output. Each write is collected and handed
// to the sink as one piece, at once; or, when batching, held with the writes
// after it until flush, a full buffer, a read, close or a direct write.
class Console {
 public:
  static constexpr std::size_t buffer_size = 4096;  // bytes held at most

  // shared_state: standard input and output are the same console, so a read
  // sees and changes the output's flags; otherwise a read touches nothing here.
  Console(ByteSink& sink, bool shared_state);

  // One write of `records` (see console_write).
  void write(std::span<const std::string_view> records, Stay stay);
  void write(std::initializer_list<std::string_view> records, Stay stay) {
    write(std::span<const std::string_view>(records.begin(), records.size()), stay);
  }
  // One record. A caller whose record outlives the call (not on its stack)
  // can make this its last call, so that the write returns straight to its
  // caller.
  void write(std::string_view record, Stay stay);
  // What a read calls before it waits (see console_before_read), and the
  // normal end (console_close).
  void before_read();
  void close();
  // Bytes outside the record convention (the run-time's own messages); the
  // flags keep their values.
  void write_direct(std::string_view bytes);
  // Ends the stay marker of the last write with no record after it: the
  // next record's first character is carriage control again. Writes nothing.
  void end_stay() { state_.continuation = false; }
  // Holds each write with those after it until flush, or hands each to the
  // sink at once (the default); a full buffer goes to the sink either way,
  // and turned off, what is held goes out at once.
  void set_batching(bool batching) {
    batching_ = batching;
    if (!batching) flush();
  }
  // Hands what is held to the sink, in one piece.
  void flush();

  // The two flags, and whether reads share them (the constructor's
  // shared_state).
  const ConsoleState& state() const { return state_; }
  bool shared_state() const { return shared_; }

 private:
  void append_record(std::string_view record);
  void append(std::string_view bytes);

  ByteSink& sink_;
  bool shared_;
  bool batching_ = false;
  ConsoleState state_;
  std::size_t used_ = 0;
  std::array<char, buffer_size> buffer_{};
};

// The program's console on standard output: set up by console_init, after
// terminal_init, or on first use. console_init also installs the program's
// signal handlers, once, at start: a signal whose default action ends a
// program (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, ...) ends it at its
// next keyboard read, or at a write the terminal does not take, with the
// terminal given back; a stop gives the terminal back while the program is
// stopped.
void console_init();
// The ending signal (SIGINT, SIGTERM, SIGHUP or SIGQUIT) that has arrived
// since console_init, or 0. The program ends by it, the terminal given back,
// at its next keyboard read: long work between questions looks here to stop
// early and go on to that read.
int ending_signal_pending();
// The console the console_* functions write to.
Console& console();
// Routes the console_* functions to another console (tests capture bytes so).
void console_use(Console& other);

// One write of `records` to the console in use, maybe ending with the stay marker.
inline void console_write(std::span<const std::string_view> records, Stay stay) {
  console().write(records, stay);
}
// The same for records written out in place: console_write({" text"}, Stay::no).
inline void console_write(std::initializer_list<std::string_view> records, Stay stay) {
  console().write(records, stay);
}
// Called by every keyboard read before it waits: ends a pending line on a
// terminal, and hands on what a batching console holds.
void console_before_read();
// At the normal end: ends a pending line.
void console_close();
// A frame's writes in one piece: with `batching`, the console in use holds
// each write with the ones after it and hands them on in one piece at
// console_flush; sooner when they fill its buffer (Console::buffer_size),
// before a keyboard read (console_before_read), at console_close and at a
// direct write. console_batch(false) hands on what is held and goes back to
// one piece per console_write, the default. The saver programs never batch.
void console_batch(bool batching);
// Hands what the console in use holds on in one piece; nothing when it
// holds nothing.
void console_flush();

}  // namespace talvenik
