/*
 * Turns records into terminal bytes, with two flags that carry the state of the line from one
 * write to the next. The first character and the flags choose the bytes that go in front; the
 * result passes through a fixed buffer to the sink, or goes straight there when a single record
 * meets an empty buffer. The console_* functions act on the console current_console points to,
 * which console_init sets to the program's own.
 */
#include "console/output.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "console/clean_exit.hpp"
#include "console/terminal.hpp"

namespace talvenik {

namespace {

// Bytes a record's first character puts in front of the rest of it.
struct CarriageControl {
  char first;
  std::string_view no_line_pending;
  std::string_view line_pending;
};

constexpr CarriageControl carriage_controls[] = {
    {'+', "\r", "\r"},
    {'1', "\r\n\f\b \r", "\r\n\f\b \r"},
    {'0', "\r\n", "\r\n\r\n"},
};

// A blank, any other character, and an empty record.
constexpr CarriageControl new_line = {' ', "", "\r\n"};

const CarriageControl& carriage_control(std::string_view record) {
  if (record.empty()) return new_line;
  for (const CarriageControl& control : carriage_controls)
    if (control.first == record.front()) return control;
  return new_line;
}

}  // namespace

Console::Console(ByteSink& sink, bool shared_state) : sink_(sink), shared_(shared_state) {}

// Both views point into the record or into constants, so they last as long as the record. For
// "0AB" with a line pending the pair is CR LF CR LF and "AB"; after a write with stay it is
// nothing and the whole "0AB".
[[gnu::always_inline]] inline std::pair<std::string_view, std::string_view> Console::record_bytes(
    std::string_view record) const {
  if (state_.continuation) return {{}, record};
  const CarriageControl& control = carriage_control(record);
  return {state_.pending_line ? control.line_pending : control.no_line_pending,
          record.empty() ? record : record.substr(1)};
}

void Console::write(std::span<const std::string_view> records, bool stay) {
  if (records.size() == 1) return write(records[0], stay);
  for (std::string_view record : records) append_record(record);
  // Each appended record clears the flag, so stay can only be applied after the last one.
  if (stay) state_.continuation = true;
  flush();
}

[[gnu::hot]] void Console::write(std::string_view record, bool stay) {
  // The commonest write (each cell a walker draws): the record's carriage
  // control and its text go to the sink as they stand, without a copy, and
  // last, so that the sink returns straight to the caller.
  if (used_ == 0 && record.size() <= buffer_.size()) {
    // Taken before the flags change, as the choice depends on their old values.
    auto [control, text] = record_bytes(record);
    state_.pending_line = true;
    state_.continuation = stay;
    // An empty record with no line pending puts out nothing, yet it leaves a line pending for the
    // next one.
    if (!control.empty() || !text.empty()) sink_.put(control, text);
    return;
  }
  append_record(record);
  if (stay) state_.continuation = true;
  flush();
}

void Console::append_record(std::string_view record) {
  auto [control, text] = record_bytes(record);
  append(control);
  append(text);
  state_.continuation = false;
  state_.pending_line = true;
}

void Console::before_read() {
  // With input or output redirected the read has a state of its own.
  if (!shared_) return;
  // The line still counts as pending after this CR LF, so a later plain record starts with
  // another.
  if (state_.pending_line && !state_.continuation) {
    append("\r\n");
    flush();
  }
  state_.continuation = false;
}

void Console::close() {
  if (!state_.pending_line) return;
  append("\r\n");
  flush();
  state_.pending_line = false;
}

void Console::write_direct(std::string_view bytes) {
  append(bytes);
  flush();
}

void Console::append(std::string_view bytes) {
  while (!bytes.empty()) {
    // A full buffer goes out only when more bytes follow: 5000 bytes appended to an empty one send
    // 4096 here and leave 904 for the next flush.
    if (used_ == buffer_.size()) flush();
    std::size_t size = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), size);
    used_ += size;
    bytes.remove_prefix(size);
  }
}

void Console::flush() {
  if (used_ == 0) return;
  std::size_t size = used_;
  // Emptied before the call, so the buffer is already free for use if the sink does not return
  // normally.
  used_ = 0;
  sink_.put({buffer_.data(), size}, {});
}

namespace {

struct TerminalSink final : ByteSink {
  [[gnu::hot]] void put(std::string_view first, std::string_view second) override {
    terminal_write(first, second);
  }
};

TerminalSink terminal_sink;
std::optional<Console> program_console;

}  // namespace

Console* current_console = nullptr;

void console_init() {
  // Calling this again replaces the console, and its flags start afresh.
  program_console.emplace(terminal_sink, terminal_shared_state());
  current_console = &*program_console;
}

Console& console_set_up() {
  console_init();
  return *current_console;
}

void console_use(Console& other) {
  current_console = &other;
}

void console_before_read() {
  console().before_read();
  finish_if_signalled();
}

void console_close() {
  console().close();
  finish_if_signalled();
}

Field<12> format_int(int value, int width, int min_digits) {
  Field<12> field;
  width = std::clamp(width, 0, static_cast<int>(field.bytes.size()));
  field.size = static_cast<std::size_t>(width);

  // Digits from the right; more than 12 never fit, so 13 is as good as more.
  std::array<char, 16> digits;
  std::size_t count = 0;
  // Widened before the sign is changed, because the negative of the lowest int does not fit an
  // int.
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  // Runs at least once, so that 0 gives the digit "0".
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  std::size_t wanted = static_cast<std::size_t>(std::clamp(min_digits, 0, 13));
  while (count < wanted) digits[count++] = '0';
  std::size_t needed = count + (value < 0 ? 1 : 0);

  // For -5 with width 6 and two digits, needed is 3 and the field is three blanks and "-05"; with
  // width 2 it is "**".
  if (needed > field.size) {
    std::fill_n(field.bytes.begin(), field.size, '*');
    return field;
  }
  std::size_t pad = field.size - needed;
  std::fill_n(field.bytes.begin(), pad, ' ');
  std::size_t at = pad;
  if (value < 0) field.bytes[at++] = '-';
  while (count > 0) field.bytes[at++] = digits[--count];
  return field;
}

}  // namespace talvenik
