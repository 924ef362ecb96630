// The line editor of a question's answer: the keys a terminal sends in,
// the bytes that show their effect out. Plain code, driven by the terminal
// side (line_editing) or a test: it reads and writes nothing itself, and
// asks the folder's names for a Tab through the routine it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/services/edit_keys.hpp"
#include "console/services/edited_line.hpp"
#include "console/services/line_display.hpp"
#include "console/services/name_completion.hpp"
#include "talvenik/line_source.hpp"

namespace talvenik {

// Everything the editor knows, in view.
struct EditorState {
  EditedLine line;
  LineDisplay display;
  KeyDecoder keys;
  AnswerKind kind;
  // The earlier answers of the kind that fit the field, oldest first, then
  // the line being typed; Up and Down show one after another, and each
  // keeps its edits until the answer is given.
  std::vector<std::string> walk;
  std::size_t shown;
  bool list_next_tab = false;  // a Tab found several names: the next one lists them
};

enum class Edited { going_on, answered, end_of_input };

using ListFolder = std::vector<FolderEntry> (*)(const std::string& folder);

class AnswerEditor {
 public:
  // `earlier`: the answers of the question's kind, oldest first; `columns`:
  // the window's width; utf8: the terminal's characters are UTF-8.
  AnswerEditor(const Question& question, const std::vector<std::string>& earlier, int columns,
               bool utf8, ListFolder list = folder_entries);

  struct Fed {
    Edited edited = Edited::going_on;
    std::size_t taken = 0;  // the bytes taken: up to the one that answered, else all
  };
  // Takes typed bytes as they came; the bytes that show what they did are
  // added to `out`, to go to the terminal in one write.
  Fed feed(std::string_view bytes, std::string& out);
  // An Esc or the start of a character waits for the bytes that may follow
  // it; after a moment without any, the terminal side takes it as it is.
  bool pending() const { return state_.keys.pending(); }
  Edited take_pending(std::string& out);

  // The prompt and the line again: after a stop, the terminal's settings
  // and the screen back.
  void redraw(std::string& out);
  // The window is `columns` wide now.
  void resize(int columns, std::string& out);
  // The program ends on a signal: the cursor is left after the line's end,
  // where the terminal's own line editing leaves it.
  void give_up(std::string& out);

  // The line, as typed, in the terminal's bytes.
  std::string answer() const { return state_.line.text(); }
  const EditorState& state() const { return state_; }

 private:
  Edited take(const Key& key, std::string& out);
  void complete(std::string& out);
  void walk_to(std::size_t entry, std::string& out);

  EditorState state_;
  ListFolder list_;
};

}  // namespace talvenik
