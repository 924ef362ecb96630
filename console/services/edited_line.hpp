// The answer being edited: its characters, the cursor among them, and the
// edits the keys make, within the field's width. Plain code: what the
// terminal shows of it is line_display's.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvenik {

// One character as typed: a UTF-8 character (or a byte that starts none),
// or a code page 437 byte.
struct Character {
  std::array<char, 4> bytes{};
  std::size_t size = 0;
  std::string_view text() const { return {bytes.data(), size}; }
};

// The columns a character takes on the terminal: 2 for the wide characters
// of East Asian scripts and emoji, 0 for combining marks, else 1.
int columns_of(const Character& character, bool utf8);

// Text cut into its characters, as the keys would type it.
std::vector<Character> characters_of(std::string_view text, bool utf8);

class EditedLine {
 public:
  // At most `limit` characters; utf8: the characters are UTF-8.
  EditedLine(std::size_t limit, bool utf8) : limit_(limit), utf8_(utf8) {}

  // Each gives whether the line or the cursor changed.
  bool insert(const Character& character);  // false when the field is full
  bool left();
  bool right();
  bool home();
  bool end();
  bool word_left();   // to the start of the word before the cursor
  bool word_right();  // past the end of the word after it
  bool erase_before();
  bool erase_under();
  bool kill_before();       // everything before the cursor
  bool kill_from();         // everything from the cursor on
  bool kill_word_before();  // back to the blank before the word, as Ctrl-W does in a shell
  // The line becomes `text` (cut to the field), the cursor at its end.
  void set_text(std::string_view text);

  std::string text() const;
  // The text before the cursor.
  std::string text_before_cursor() const;
  const std::vector<Character>& characters() const { return characters_; }
  std::size_t cursor() const { return cursor_; }
  std::size_t size() const { return characters_.size(); }
  std::size_t limit() const { return limit_; }
  bool utf8() const { return utf8_; }
  // The columns the characters from `from` up to `to` take.
  int columns(std::size_t from, std::size_t to) const;

 private:
  bool erase(std::size_t from, std::size_t to);
  bool move_to(std::size_t at);

  std::vector<Character> characters_;
  std::size_t cursor_ = 0;
  std::size_t limit_;
  bool utf8_;
};

}  // namespace talvenik
