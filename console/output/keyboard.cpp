#include "console/output/keyboard.hpp"

#include <unistd.h>

#include "console/output/events.hpp"
#include "console/output/signals.hpp"
#include "console/output/terminal_modes.hpp"
#include "talvenik/line_source.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

// A UTF-8 character is at most 4 bytes.
constexpr std::size_t longest_kept_raw = 4 * longest_kept_line;

// Where lines come from: the program's source (with its questions when it
// is an AnswerSource), else the editor on a terminal, else standard input.
struct LineSources {
  LineSource* source = nullptr;
  AnswerSource* answer_source = nullptr;
  AnswerSource* editor = nullptr;
};
LineSources sources;

// A line through the wait, which takes a stop (and with it, the echo of
// concealed typing back) while the line is being typed. A key at a time,
// never past the line's end: a command run by the pause reads the rest.
int read_standard_input(std::string& raw, AfterStop after_stop) {
  // A read after an ending signal would wait for a line the program will not use.
  if (ending_signal()) return 1;
  for (;;) {
    const Event event = wait_for_event(no_deadline, {.keys = STDIN_FILENO});
    switch (event.kind) {
      case EventKind::key:
        for (char byte : event.key()) {
          if (byte == '\n') return 0;
          if (raw.size() < longest_kept_raw) raw += byte;
        }
        break;
      case EventKind::input_ended:
        return raw.empty() ? -1 : 0;  // a last line without a line end
      case EventKind::resumed:
        if (after_stop == AfterStop::redraw && raw.empty()) return keyboard_resumed;
        break;
      case EventKind::input_failed:
      case EventKind::hang_up:
      case EventKind::ending_signal:
        return 1;
      case EventKind::resized:
      case EventKind::child:
      case EventKind::descriptor:
      case EventKind::timeout:
        break;
    }
  }
}

int read_raw(std::string& raw, const Question& question, AfterStop after_stop) {
  if (sources.answer_source) return sources.answer_source->next_answer(raw, question);
  if (sources.source) return sources.source->next_line(raw);
  // The editor's raw keys would show what a hidden answer types.
  if (sources.editor && !question.hidden && terminal_shared_state())
    return sources.editor->next_answer(raw, question);
  return read_standard_input(raw, after_stop);
}

}  // namespace

void keyboard_use(LineSource& source) {
  sources.source = &source;
  sources.answer_source = nullptr;
}

void keyboard_use(AnswerSource& source) {
  sources.source = &source;
  sources.answer_source = &source;
}

void keyboard_use_standard_input() {
  sources.source = nullptr;
  sources.answer_source = nullptr;
}

void keyboard_edit_with(AnswerSource* editor) {
  sources.editor = editor;
}

int keyboard_read_line_unprompted(KeyboardLine& line, AfterStop after_stop,
                                  const Question& question) {
  std::string raw;
  const int status = read_raw(raw, question, after_stop);
  if (status != 0) return status;
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  if (raw.size() > longest_kept_raw) raw.resize(longest_kept_raw);
  line.lacking = {};
  line.text = terminal_encoding() == Encoding::utf8 ? typed_to_cp437(raw, line.lacking) : raw;
  if (line.text.size() > longest_kept_line) line.text.resize(longest_kept_line);
  if (line.lacking.at >= line.text.size()) line.lacking = {};
  line.typed = std::move(raw);
  return 0;
}

int keyboard_read_line_unprompted(std::string& line) {
  KeyboardLine read;
  const int status = keyboard_read_line_unprompted(read);
  if (status == 0) line = std::move(read.text);
  return status;
}

int keyboard_read_line(KeyboardLine& line, AfterStop after_stop, const Question& question) {
  return keyboard_read_line(console(), line, after_stop, question);
}

int keyboard_read_line(Console& out, KeyboardLine& line, AfterStop after_stop,
                       const Question& question) {
  out.before_read();
  show_typing_cursor(true);
  const int status = keyboard_read_line_unprompted(line, after_stop, question);
  show_typing_cursor(false);
  return status;
}

int keyboard_read_line(std::string& line, AfterStop after_stop) {
  KeyboardLine read;
  const int status = keyboard_read_line(read, after_stop);
  if (status == 0) line = std::move(read.text);
  return status;
}

std::string untypable_in_name(const Lacking& lacking) {
  return "A file name cannot hold " + code_point_name(lacking.code) +
         ", which code page 437 lacks: please type another";
}

ConcealedTyping::ConcealedTyping() : active_(conceal_typing()) {}

ConcealedTyping::~ConcealedTyping() {
  // An inner object holds false, so its end does not bring the echo back while the outer one
  // lives.
  if (active_) reveal_typing();
}

}  // namespace talvenik
