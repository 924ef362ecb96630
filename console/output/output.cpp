#include "talvenik/output.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "console/output/signals.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

// Bytes a record's first character puts in front of the rest of it.
struct CarriageControl {
  char first;
  std::string_view no_line_pending;
  std::string_view line_pending;
};

constexpr CarriageControl carriage_controls[] = {
    {carriage::overprint, "\r", "\r"},
    {carriage::new_page, "\r\n\f\b \r", "\r\n\f\b \r"},
    {carriage::skip_line, "\r\n", "\r\n\r\n"},
};

// A blank, any other character, and an empty record.
constexpr CarriageControl new_line = {carriage::new_line, "", "\r\n"};

const CarriageControl& carriage_control(std::string_view record) {
  if (record.empty()) return new_line;
  for (const CarriageControl& control : carriage_controls)
    if (control.first == record.front()) return control;
  return new_line;
}

struct TerminalSink final : ByteSink {
  void put(std::string_view bytes) override { terminal_write(bytes); }
};

// The one sink that writes to the terminal, the program console's.
TerminalSink terminal_sink;

// A record of its first character and nothing but sequences the terminal
// drops (a colour alone) is dropped whole: that character is written
// neither as carriage control nor, after the stay marker, as text.
bool dropped_whole(const ByteSink& sink, std::string_view record) {
  if (&sink != &terminal_sink || record.empty()) return false;
  const Dropped dropped = terminal_dropped();
  return dropped != Dropped::none && only_dropped_sequences(record.substr(1), dropped);
}

}  // namespace

std::string make_record(char control, std::string_view text) {
  std::string record(1, control);
  record += text;
  return record;
}

Console::Console(ByteSink& sink, bool shared_state) : sink_(sink), shared_(shared_state) {}

void Console::write(std::span<const std::string_view> records, Stay stay) {
  for (std::string_view record : records) append_record(record);
  if (stay == Stay::open) state_.continuation = true;
  if (!batching_) flush();
}

void Console::write(std::string_view record, Stay stay) {
  append_record(record);
  if (stay == Stay::open) state_.continuation = true;
  if (!batching_) flush();
}

void Console::append_record(std::string_view record) {
  if (dropped_whole(sink_, record)) {
    // as if written: the line state moves on
  } else if (state_.continuation) {
    append(record);
  } else {
    const CarriageControl& control = carriage_control(record);
    append(state_.pending_line ? control.line_pending : control.no_line_pending);
    if (!record.empty()) append(record.substr(1));
  }
  state_.continuation = false;
  state_.pending_line = true;
}

void Console::before_read() {
  // With input or output redirected the read has a state of its own.
  if (shared_) {
    if (state_.pending_line && !state_.continuation) append("\r\n");
    state_.continuation = false;
  }
  flush();  // a batched prompt is shown before the wait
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
  used_ = 0;
  sink_.put({buffer_.data(), size});
}

namespace {

// The program's console and the one the console_* functions write to: set
// up at program start (or first use) and kept until the program ends. Tests
// point `current` at a console of their own with console_use.
struct ProgramConsole {
  std::optional<Console> own;
  Console* current = nullptr;
};

ProgramConsole program;

void make_program_console() {
  program.own.emplace(terminal_sink, terminal_shared_state());
  program.current = &*program.own;
}

}  // namespace

void console_init() {
  make_program_console();
  install_signal_handlers();
}

int ending_signal_pending() {
  return ending_signal();
}

Console& console() {
  // Without console_init (a test): the console alone, no signal handlers.
  if (!program.current) make_program_console();
  return *program.current;
}

void console_use(Console& other) {
  program.current = &other;
}

void console_before_read() {
  console().before_read();
}

void console_close() {
  console().close();
}

void console_batch(bool batching) {
  console().set_batching(batching);
}

void console_flush() {
  console().flush();
}

}  // namespace talvenik
