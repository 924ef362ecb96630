// What the terminal shows of the answer being edited, and the bytes that
// bring it up to date. The editor writes nothing but these (and the
// prompt, as the library wrote it):
//   the typed character's bytes    a character typed at the end, as the
//                                  terminal's own echo writes it
//   CR                             to column 1 of the cursor's row
//   CR LF                          to column 1 of the row below (made at the
//                                  bottom of the screen)
//   ESC [ n A                      n rows up
//   ESC [ n C, ESC [ n D           n columns right, left
//   ESC [ J                        clear from the cursor to the screen's end
//   ESC [ K                        clear from the cursor to the line's end
//   ESC [ H ESC [ 2 J              the screen cleared (Ctrl-L)
//   LF                             the answer given (the terminal makes it
//                                  CR LF, as for its own echo)
// With the prompt known, the answer starts after it and wraps at the
// window's edge; without (the program wrote its own), it is kept to the
// cursor's row and moved in columns.
#pragma once

#include <string>
#include <string_view>

#include "console/services/edited_line.hpp"

namespace talvenik {

// The columns the prompt takes on the terminal: its characters, not its
// escape sequences.
int visible_columns(std::string_view prompt, bool utf8);

class LineDisplay {
 public:
  // `prompt`: the bytes that show the prompt (empty: not known), written
  // already, the cursor after it, in a window `columns` wide.
  LineDisplay(std::string prompt, int columns, bool utf8);

  // After a character was typed at the end: its bytes alone.
  void typed_at_end(const EditedLine& line, std::string& out);
  // The line shown again from character `from` on, then the cursor placed.
  void refresh(const EditedLine& line, std::size_t from, std::string& out);
  // The cursor placed where the line's is.
  void place_cursor(const EditedLine& line, std::string& out);
  // The prompt and the line again on the cursor's row (after a stop), or at
  // the top of a cleared screen (Ctrl-L).
  enum class Where { this_row, cleared_screen };
  void redraw(const EditedLine& line, Where where, std::string& out);
  // The window is `columns` wide now: the prompt and the line again, in
  // place while they fit one row, else on the row below.
  void resize(const EditedLine& line, int columns, std::string& out);
  // `lines` under the answer (the names a Tab found), then the prompt and
  // the line again below them.
  void show_below(const EditedLine& line, std::string_view lines, std::string& out);
  // The cursor after the line's last character, as the terminal's own line
  // editing leaves it.
  void to_end(const EditedLine& line, std::string& out);
  // The cursor to the end of the line and the line end: the answer is given.
  void finish(const EditedLine& line, std::string& out);

  int columns() const { return columns_; }

 private:
  bool prompt_known() const { return !prompt_.empty(); }
  int start() const { return prompt_known() ? prompt_columns_ : 0; }
  int row() const;
  void move_to(int offset, std::string& out);
  void write(const EditedLine& line, std::size_t from, std::string& out);
  void clear_rest(std::string& out) const;
  void after_prompt();

  std::string prompt_;
  int prompt_columns_;
  int columns_;
  bool utf8_;
  // The cursor, in columns from the prompt's start (or, without one, from
  // the answer's); after a write that filled the last column the terminal
  // holds it there until the next character (the wrap is pending).
  int offset_;
  bool wrap_pending_ = false;
};

}  // namespace talvenik
