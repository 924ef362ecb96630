#include "console/output/keyboard.hpp"

#include <unistd.h>

#include "console/output/read_some.hpp"
#include "console/output/sys.hpp"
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

int read_standard_input(std::string& raw) {
  // A read after an ending signal would wait for a line the program will not use.
  if (arrived_signal) return 1;
  // One byte at a time: a command run by the pause reads the rest.
  for (;;) {
    char byte;
    ssize_t got = read_some(STDIN_FILENO, &byte, 1);
    if (got < 0) return 1;
    if (got == 0) return raw.empty() ? -1 : 0;  // a last line without a line end
    if (byte == '\n') return 0;
    if (raw.size() < longest_kept_raw) raw += byte;
  }
}

int read_raw(std::string& raw, const Question& question) {
  if (sources.answer_source) return sources.answer_source->next_answer(raw, question);
  if (sources.source) return sources.source->next_line(raw);
  // The editor's raw keys would show what a hidden answer types.
  if (sources.editor && !question.hidden && terminal_shared_state())
    return sources.editor->next_answer(raw, question);
  return read_standard_input(raw);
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

int keyboard_read_line_unprompted(KeyboardLine& line, const Question& question) {
  std::string raw;
  const int status = read_raw(raw, question);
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
  const int status = after_stop == AfterStop::redraw && !input_before_resume()
                         ? keyboard_resumed
                         : keyboard_read_line_unprompted(line, question);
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
  if (active_) reveal_typing();
}

}  // namespace talvenik
