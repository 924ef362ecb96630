// A screen, 80x25 unless told otherwise, that interprets the bytes the
// programs write the way a terminal does: CR, LF, FF, BS, printable bytes
// (code page 437 or UTF-8, stored as code page 437), ESC [ r ; c H, ESC [ H,
// the cursor moves ESC [ n A, B, C and D, ESC [ 2J, ESC [ J, ESC [ K, SGR (the colours of 8, 16,
// 256 and 24 bits), the alternate screen
// (ESC [ ? 1049 h and l, and the older 47 and 1047), auto-wrap (ESC [ ? 7 h and l: off, a character
// in the last column stays there), the cursor's visibility (ESC [ ? 25 h and l) and saving the
// cursor (ESC 7, ESC 8). Tests use it to say what the screen shows, row by row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvenik::test {

struct Cell {
  unsigned char ch = ' ';   // code page 437 byte
  int foreground = 37;      // 30-37, or 90-97 (bright)
  int background = 40;      // 40-47, or 100-107 (bright)
  int foreground_rgb = -1;  // 0xRRGGBB in place of foreground (38;2 and 38;5), or -1
  int background_rgb = -1;  // the same for background (48;2 and 48;5)
  bool bold = false;
  bool reverse = false;
  bool concealed = false;
  bool written = false;  // something was drawn here since the last clear
};

class ScreenModel {
 public:
  // The screen the programs were made for, and the model's default size.
  static constexpr int rows = 25;
  static constexpr int cols = 80;

  explicit ScreenModel(int height = rows, int width = cols);
  int height() const { return height_; }
  int width() const { return width_; }

  // Feeds raw bytes; `utf8` decodes UTF-8 sequences into code page 437.
  void feed(std::string_view bytes, bool utf8 = false);

  // Row r (1-based) as code page 437 text, trailing blanks kept (a full row).
  std::string row(int r) const;
  // Row r with trailing blanks removed.
  std::string row_trimmed(int r) const;
  const Cell& at(int r, int c) const;  // 1-based
  int cursor_row() const { return row_ + 1; }
  int cursor_col() const { return col_ + 1; }
  // How often the screen scrolled (a line feed on the last row or a write past
  // its last cell).
  int scrolls() const { return scrolls_; }
  int clears() const { return clears_; }
  int bells() const { return bells_; }
  int current_foreground() const { return attr_.foreground; }
  int current_background() const { return attr_.background; }
  bool on_alternate_screen() const { return on_alternate_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool auto_wrap() const { return auto_wrap_; }

 private:
  void put(unsigned char ch);
  void line_feed();
  void csi(char final, std::string_view params);
  void private_mode(int mode, bool set);
  void clear();

  using Cells = std::vector<std::vector<Cell>>;
  int height_, width_;
  Cells cells_;
  Cells other_screen_;  // the main screen while the alternate one shows, and back
  bool on_alternate_ = false;
  bool cursor_visible_ = true;
  bool auto_wrap_ = true;
  Cell attr_{};
  int row_ = 0, col_ = 0;
  int saved_row_ = 0, saved_col_ = 0;
  bool wrap_pending_ = false;
  int scrolls_ = 0, clears_ = 0, bells_ = 0;
  std::string escape_;  // an escape sequence being collected
  std::string utf8_;    // a UTF-8 sequence being collected
};

}  // namespace talvenik::test
