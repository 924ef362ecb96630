// The line editor on the terminal: raw typing for the answer, the keys and
// what happens meanwhile (a resize, a stop and fg, a signal) from the one
// wait, fed to the answer editor, and what it draws written in one piece.
#include "talvenik/line_editing.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/output/clock.hpp"
#include "console/output/control_bytes.hpp"
#include "console/output/events.hpp"
#include "console/output/keyboard.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"
#include "console/output/terminal_modes.hpp"
#include "console/output/window_size.hpp"
#include "console/services/answer_editor.hpp"
#include "console/services/history_file.hpp"
#include "console/services/host_names.hpp"
#include "console/services/services_state.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

// How long an Esc, or the start of a character, waits for the rest of its
// key: the bytes of one key come together, a person's next key later.
constexpr std::int64_t rest_of_key_ns = 100'000'000;

bool usable_name(std::string_view name) {
  if (name == "." || name == ".." || name.size() > 255) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '_' || c == '-'))
      return false;
  return true;
}

bool dumb_terminal() {
  const char* term = std::getenv("TERM");
  return term && std::string_view(term) == "dumb";
}

// Where the history file is now (the per-user folder may have been chosen
// since); empty when there is none.
std::string history_path(const EditingState& editing) {
  if (editing.history_file.empty()) return {};
  const std::string folder = drive_c_folder();
  return folder.empty() ? std::string() : folder + "/" + editing.history_file;
}

// A history file that failed is said once, on a line of its own; the
// history is the run's from then on.
void tell_failure(EditingState& editing, const std::string& path, int error) {
  if (editing.failure_told) return;
  editing.failure_told = true;
  if (terminal_error_is_output()) console_before_read();
  const std::string line = std::string(program_name()) +
                           ": the answers' history cannot be kept in " + printable_host_text(path) +
                           ": " + std::strerror(error) + "\n";
  write_all(STDERR_FILENO, line);
}

// A special answer does its job and is no answer to walk back to.
bool kept_in_history(AnswerKind kind, std::string_view answer) {
  if (kind == AnswerKind::command || answer.empty()) return true;
  if (answer[0] == '~' || answer[0] == '?' || answer[0] == '`') return false;
  return !(answer[0] == '/' && (answer.size() == 1 || answer[1] == ' '));
}

void keep(AnswerKind kind, const std::string& answer) {
  EditingState& editing = services_state().editing;
  if (editing.history_length == 0 || !kept_in_history(kind, answer)) return;
  editing.history.add(kind, answer);
  const std::string path = history_path(editing);
  if (path.empty() || editing.failure_told) return;
  if (!make_drive_c_folder() || !add_to_history_file(path, kind, answer, editing.history_length))
    tell_failure(editing, path, errno);
}

// Raw typing while one lives.
class RawTyping {
 public:
  RawTyping() : started_(start_raw_typing()) {}
  ~RawTyping() {
    if (started_) end_raw_typing();
  }
  RawTyping(const RawTyping&) = delete;
  RawTyping& operator=(const RawTyping&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

class TerminalEditor final : public AnswerSource {
 public:
  int next_answer(std::string& line, const Question& question) override;
};

int TerminalEditor::next_answer(std::string& line, const Question& question) {
  const RawTyping raw;
  if (!raw.started()) return 1;
  AnswerEditor editor(question, services_state().editing.history.of(question.kind),
                      window_size().cols, terminal_encoding() == Encoding::utf8);
  std::int64_t deadline = no_deadline;
  std::string out;
  for (;;) {
    const Event event = wait_for_event(deadline, {.keys = STDIN_FILENO});
    out.clear();
    Edited edited = Edited::going_on;
    switch (event.kind) {
      case EventKind::key:
        edited = editor.feed(event.key(), out).edited;
        break;
      case EventKind::timeout:
        if (editor.pending()) edited = editor.take_pending(out);
        break;
      case EventKind::resized:
        editor.resize(window_size().cols, out);
        break;
      case EventKind::resumed:
        editor.redraw(out);
        break;
      case EventKind::input_ended:
        // The terminal is gone: what was typed is the last line.
        edited = editor.answer().empty() ? Edited::end_of_input : Edited::answered;
        break;
      case EventKind::ending_signal:
        editor.give_up(out);
        terminal_write_raw(out);
        return 1;
      case EventKind::input_failed:
      case EventKind::hang_up:
        return 1;
      case EventKind::child:
      case EventKind::descriptor:
        break;
    }
    terminal_write_raw(out);
    if (edited == Edited::end_of_input) return -1;
    if (edited == Edited::answered) {
      line = editor.answer();
      keep(question.kind, line);
      return 0;
    }
    if (event.kind == EventKind::key || event.kind == EventKind::timeout)
      deadline = editor.pending() ? monotonic_ns() + rest_of_key_ns : no_deadline;
  }
}

TerminalEditor terminal_editor;

}  // namespace

bool terminal_line_editing(std::string_view history_file, std::size_t history_length) {
  if (!terminal_shared_state() || dumb_terminal() ||
      !(history_file.empty() || usable_name(history_file)) ||
      history_length > longest_history_length)
    return false;
  EditingState& editing = services_state().editing;
  editing.history_file = history_file;
  editing.history_length = history_length;
  editing.history = AnswerHistory(history_length);
  editing.failure_told = false;
  if (const std::string path = history_path(editing);
      !path.empty() && !read_history_file(path, editing.history))
    tell_failure(editing, path, errno);
  keyboard_edit_with(&terminal_editor);
  return true;
}

}  // namespace talvenik
