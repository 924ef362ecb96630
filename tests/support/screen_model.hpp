// An 80x25 screen that interprets the bytes the programs write the way a
// terminal does: CR, LF, FF, BS, printable bytes (code page 437 or UTF-8,
// stored as code page 437), ESC [ r ; c H, ESC [ H, ESC [ 2J and SGR.
// Tests use it to say what the screen shows, row by row.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace talvenik::test {

struct Cell {
  unsigned char ch = ' ';  // code page 437 byte
  int foreground = 37;     // 30-37
  int background = 40;     // 40-47
  bool bold = false;
  bool reverse = false;
  bool concealed = false;
  bool written = false;  // something was drawn here since the last clear
};

class ScreenModel {
 public:
  static constexpr int rows = 25;
  static constexpr int cols = 80;

  // Feeds raw bytes; `utf8` decodes UTF-8 sequences into code page 437.
  void feed(std::string_view bytes, bool utf8 = false);

  // Row r (1-based) as code page 437 text, trailing blanks kept (80 bytes).
  std::string row(int r) const;
  // Row r with trailing blanks removed.
  std::string row_trimmed(int r) const;
  const Cell& at(int r, int c) const;  // 1-based
  int cursor_row() const { return row_ + 1; }
  int cursor_col() const { return col_ + 1; }
  // How often the screen scrolled (a line feed on row 25 or a write past (25, 80)).
  int scrolls() const { return scrolls_; }
  int clears() const { return clears_; }
  int bells() const { return bells_; }
  int current_foreground() const { return attr_.foreground; }
  int current_background() const { return attr_.background; }

 private:
  void put(unsigned char ch);
  void line_feed();
  void csi(char final, std::string_view params);

  std::array<std::array<Cell, cols>, rows> cells_{};
  Cell attr_{};
  int row_ = 0, col_ = 0;
  bool wrap_pending_ = false;
  int scrolls_ = 0, clears_ = 0, bells_ = 0;
  std::string escape_;  // an escape sequence being collected
  std::string utf8_;    // a UTF-8 sequence being collected
};

}  // namespace talvenik::test
