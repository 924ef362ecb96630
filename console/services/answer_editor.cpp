/*
 * Turns typed bytes into edits of one answer and into the terminal bytes that show them. Bytes go
 * through the key decoder one at a time; a finished key goes to take, which changes the line
 * first, then has the display draw the change, and reports whether editing goes on. Tab leads on
 * to complete, and the older and newer keys to walk_to. They share one state, so line and display
 * must change together.
 */
#include "console/services/answer_editor.hpp"

#include "console/output/keyboard.hpp"

namespace talvenik {

namespace {

// A field of no known width keeps what a line keeps.
std::size_t limit_of(const Question& question) {
  return question.width > 0 ? question.width : longest_kept_line;
}

// Answers are measured in characters, not bytes. One too long for the field is left out, since
// set_text would cut it when it is shown.
std::vector<std::string> walk_of(const std::vector<std::string>& earlier, std::size_t limit,
                                 bool utf8) {
  std::vector<std::string> walk;
  for (const std::string& answer : earlier)
    if (characters_of(answer, utf8).size() <= limit) walk.push_back(answer);
  walk.emplace_back();
  return walk;
}

}  // namespace

AnswerEditor::AnswerEditor(const Question& question, const std::vector<std::string>& earlier,
                           int columns, bool utf8, ListFolder list)
    : state_{.line = EditedLine(limit_of(question), utf8),
             .display = LineDisplay(std::string(question.prompt), columns, utf8),
             .keys = KeyDecoder(utf8),
             .kind = question.kind,
             .walk = walk_of(earlier, limit_of(question), utf8),
             .shown = 0},
      list_(list) {
  // walk_of ends with an empty entry, so the subtraction cannot wrap. With two earlier answers
  // that fit, the walk has three entries and shown starts at 2.
  state_.shown = state_.walk.size() - 1;
}

AnswerEditor::Fed AnswerEditor::feed(std::string_view bytes, std::string& out) {
  // Stops at the key that ends the editing, so the bytes after it stay with the caller: "ab\rcd"
  // gives answered with 3 bytes taken, and "cd" does not reach the decoder.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    for (const Key& key : state_.keys.take(bytes[i]))
      if (const Edited edited = take(key, out); edited != Edited::going_on) return {edited, i + 1};
  return {Edited::going_on, bytes.size()};
}

Edited AnswerEditor::take_pending(std::string& out) {
  for (const Key& key : state_.keys.take_pending())
    if (const Edited edited = take(key, out); edited != Edited::going_on) return edited;
  return Edited::going_on;
}

void AnswerEditor::redraw(std::string& out) {
  state_.display.redraw(state_.line, LineDisplay::Where::this_row, out);
}

void AnswerEditor::resize(int columns, std::string& out) {
  state_.display.resize(state_.line, columns, out);
}

void AnswerEditor::give_up(std::string& out) {
  state_.display.to_end(state_.line, out);
}

Edited AnswerEditor::take(const Key& key, std::string& out) {
  EditedLine& line = state_.line;
  LineDisplay& display = state_.display;
  const std::size_t cursor = line.cursor();
  const bool list_next_tab = state_.list_next_tab;
  // Cleared before the key is looked at, so another key between two Tabs cancels the listing; the
  // complete case puts the saved value back.
  state_.list_next_tab = false;
  switch (key.what) {
    case EditKey::none:
      break;
    case EditKey::character: {
      Character typed;
      typed.size = key.text().copy(typed.bytes.data(), typed.bytes.size());
      // The field is full: the cursor stops at its end.
      if (!line.insert(typed)) break;
      // An insertion before the end shifts the characters after it, so refresh is given the old
      // cursor, the index of the first character that changed.
      if (line.cursor() == line.size())
        display.typed_at_end(line, out);
      else
        display.refresh(line, cursor, out);
      break;
    }
    case EditKey::left:
    case EditKey::right:
    case EditKey::home:
    case EditKey::end:
    case EditKey::word_left:
    case EditKey::word_right: {
      const bool moved = key.what == EditKey::left        ? line.left()
                         : key.what == EditKey::right     ? line.right()
                         : key.what == EditKey::home      ? line.home()
                         : key.what == EditKey::end       ? line.end()
                         : key.what == EditKey::word_left ? line.word_left()
                                                          : line.word_right();
      if (moved) display.place_cursor(line, out);
      break;
    }
    case EditKey::erase_under_or_end:
      // With text in the line, Ctrl-D goes on as a deletion: it matches none of the comparisons in
      // the chain and ends at erase_under.
      if (line.size() == 0) return Edited::end_of_input;
      [[fallthrough]];
    case EditKey::erase_before:
    case EditKey::erase_under:
    case EditKey::kill_before:
    case EditKey::kill_from:
    case EditKey::kill_word_before: {
      const bool erased = key.what == EditKey::erase_before       ? line.erase_before()
                          : key.what == EditKey::kill_before      ? line.kill_before()
                          : key.what == EditKey::kill_from        ? line.kill_from()
                          : key.what == EditKey::kill_word_before ? line.kill_word_before()
                                                                  : line.erase_under();
      if (erased) display.refresh(line, line.cursor(), out);
      break;
    }
    case EditKey::redraw:
      display.redraw(line, LineDisplay::Where::cleared_screen, out);
      break;
    case EditKey::older:
      if (state_.shown > 0) walk_to(state_.shown - 1, out);
      break;
    case EditKey::newer:
      if (state_.shown + 1 < state_.walk.size()) walk_to(state_.shown + 1, out);
      break;
    case EditKey::complete:
      if (state_.kind != AnswerKind::file_name) break;
      state_.list_next_tab = list_next_tab;
      complete(out);
      break;
    case EditKey::enter:
      display.finish(line, out);
      return Edited::answered;
  }
  return Edited::going_on;
}

void AnswerEditor::complete(std::string& out) {
  EditedLine& line = state_.line;
  const std::string typed = line.text_before_cursor();
  const Completion completion = complete_name(typed, list_(std::string(folder_of(typed))),
                                              line.limit(), line.size(), line.utf8());
  // insert refuses characters once the field is full, so the cursor, not the completion, tells
  // whether the line changed and needs drawing.
  const std::size_t cursor = line.cursor();
  for (const Character& c : characters_of(completion.added, line.utf8())) line.insert(c);
  if (line.cursor() != cursor) state_.display.refresh(line, cursor, out);
  if (completion.choices.size() > 1 && state_.list_next_tab) {
    state_.display.show_below(
        line, choices_in_columns(completion.choices, state_.display.columns(), line.utf8()), out);
  } else if (completion.added.empty()) {
    out += '\a';  // nothing to add: no name, or several (the next Tab lists them)
  }
  // With several names and nothing to add, a first Tab rings the bell and sets this; a second Tab
  // straight after it finds it set and lists the names.
  state_.list_next_tab = completion.choices.size() > 1;
}

void AnswerEditor::walk_to(std::size_t entry, std::string& out) {
  // The edits are stored before shown changes; afterwards they would overwrite the entry being
  // moved to.
  state_.walk[state_.shown] = state_.line.text();
  state_.shown = entry;
  state_.line.set_text(state_.walk[entry]);
  state_.display.refresh(state_.line, 0, out);
}

}  // namespace talvenik
