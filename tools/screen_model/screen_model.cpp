/*
 * Replays a program's output on a grid of cells to find the screen it leaves. feed sorts the bytes
 * into escape sequences, UTF-8 sequences, controls and text, and keeps an unfinished sequence in
 * escape_ or utf8_, so one may be split between two calls. csi moves the cursor, erases, and
 * gathers attributes in attr_, which put copies into the cell it writes. The cursor counts from 0,
 * while csi parameters and the arguments of row, row_trimmed and at count from 1.
 */
#include "tools/screen_model/screen_model.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "console/output/cp437.hpp"

namespace talvenik::test {

namespace {

constexpr unsigned char esc = 0x1b;

// Length of a UTF-8 sequence from its lead byte; 0 for a byte that cannot lead one.
int utf8_length(unsigned char lead) {
  // 0xc0 and 0xc1 could only start overlong forms, and bytes above 0xf4 would pass the end of
  // Unicode.
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// "1;;32" -> {1, 0, 32}; a missing number is 0, as terminals read it.
// The colour of xterm's 256 as 0xRRGGBB: the 16 as the VGA screen has
// them, then the 6 x 6 x 6 cube and the 24 greys.
int xterm_256_rgb(int index) {
  static constexpr int vga[16] = {0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa,
                                  0x00aaaa, 0xaaaaaa, 0x555555, 0xff5555, 0x55ff55, 0xffff55,
                                  0x5555ff, 0xff55ff, 0x55ffff, 0xffffff};
  if (index < 16) return vga[std::clamp(index, 0, 15)];
  if (index >= 232) {
    const int grey = 8 + 10 * (std::min(index, 255) - 232);
    return grey << 16 | grey << 8 | grey;
  }
  // Index 208 gives cube 192, with steps 5, 2 and 0, so levels 255, 135 and 0: 0xff8700.
  const int cube = index - 16;
  auto level = [](int n) { return n == 0 ? 0 : 55 + 40 * n; };
  return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

// The result holds at least one value, even for an empty string, so csi may read values[0]
// unchecked.
std::vector<int> parse_params(std::string_view params) {
  std::vector<int> values;
  size_t start = 0;
  while (true) {
    size_t end = params.find(';', start);
    std::string_view part = params.substr(start, end == std::string_view::npos ? end : end - start);
    int value = 0;
    // from_chars leaves `value` at 0 when there is no number or it does not fit an int.
    std::from_chars(part.data(), part.data() + part.size(), value);
    values.push_back(value);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return values;
}

}  // namespace

// other_screen_ copies cells_, so cells_ has to be declared before it in the class.
ScreenModel::ScreenModel(int height, int width)
    : height_(height),
      width_(width),
      cells_(height, std::vector<Cell>(width)),
      other_screen_(cells_) {}

void ScreenModel::feed(std::string_view bytes, bool utf8) {
  for (unsigned char byte : bytes) {
    if (!escape_.empty()) {
      escape_ += static_cast<char>(byte);
      if (escape_.size() == 2 && (byte == '7' || byte == '8')) {
        if (byte == '7') {
          saved_row_ = row_, saved_col_ = col_;
        } else {
          row_ = saved_row_, col_ = saved_col_;
          wrap_pending_ = false;
        }
        escape_.clear();
      } else if (escape_.size() == 2 && (byte == '(' || byte == ')')) {
        // a character set choice: one more byte names it
      } else if (escape_.size() == 3 && (escape_[1] == '(' || escape_[1] == ')')) {
        escape_.clear();
      } else if (escape_.size() == 2 && byte != '[') {
        escape_.clear();  // another two-byte escape: no effect on the cells
      } else if (escape_.size() > 2 && byte >= 0x40 && byte <= 0x7e) {
        // '[' is itself in the range of final bytes, hence the size test above. The substr drops
        // ESC, '[' and the final byte: ESC[1;32m leaves "1;32".
        csi(static_cast<char>(byte), std::string_view(escape_).substr(2, escape_.size() - 3));
        escape_.clear();
      }
      continue;
    }
    if (!utf8_.empty()) {
      if ((byte & 0xc0) == 0x80) {
        utf8_ += static_cast<char>(byte);
        if (static_cast<int>(utf8_.size()) < utf8_length(utf8_[0])) continue;
        for (unsigned char ch : utf8_to_cp437(utf8_)) put(ch);
        utf8_.clear();
        continue;
      }
      // A broken sequence shows as the bytes it had.
      for (unsigned char ch : utf8_) put(ch);
      // The byte that broke the sequence is not part of it and goes on to be handled below as a
      // fresh one.
      utf8_.clear();
    }
    if (utf8 && byte >= 0x80) {
      if (utf8_length(byte) != 0) {
        utf8_ = static_cast<char>(byte);
      } else {
        put(byte);
      }
      continue;
    }
    switch (byte) {
      case esc:
        escape_ = static_cast<char>(byte);
        break;
      case '\r':
        col_ = 0;
        wrap_pending_ = false;
        break;
      case '\n':
      case '\f':
        line_feed();
        break;
      case '\b':
        if (col_ > 0) --col_;
        wrap_pending_ = false;
        break;
      case '\a':
        ++bells_;
        break;
      default:
        if (byte >= 0x20 && byte != 0x7f) put(byte);
        break;
    }
  }
}

void ScreenModel::put(unsigned char ch) {
  // The wrap waits for the next glyph, so a full line followed by "\r\n" moves down one row, not
  // two.
  if (wrap_pending_) {
    col_ = 0;
    line_feed();
  }
  Cell& cell = cells_[row_][col_];
  cell = attr_;
  cell.ch = ch;
  cell.written = true;
  if (col_ == width_ - 1) {
    // Without auto wrap the cursor stays in the last column, and later glyphs overwrite it.
    wrap_pending_ = auto_wrap_;
  } else {
    ++col_;
  }
}

void ScreenModel::line_feed() {
  wrap_pending_ = false;
  if (row_ < height_ - 1) {
    ++row_;
    return;
  }
  // On the last row the top line moves to the bottom and is blanked there, while row_ stays put.
  std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
  cells_.back().assign(width_, Cell{});
  ++scrolls_;
}

void ScreenModel::clear() {
  for (auto& line : cells_) line.assign(width_, Cell{});
}

void ScreenModel::private_mode(int mode, bool set) {
  switch (mode) {
    case 7:
      auto_wrap_ = set;
      if (!set) wrap_pending_ = false;
      break;
    case 25:
      cursor_visible_ = set;
      break;
    case 47:
    case 1047:
    case 1049:
      // Setting a mode already in force must not swap again, or it would bring back the wrong
      // grid.
      if (set == on_alternate_) break;
      if (mode == 1049 && set) saved_row_ = row_, saved_col_ = col_;
      std::swap(cells_, other_screen_);
      on_alternate_ = set;
      // Cleared after the swap, so the alternate screen starts empty and the main one waits
      // untouched in other_screen_.
      if (set) clear();
      if (mode == 1049 && !set) {
        row_ = saved_row_, col_ = saved_col_;
        wrap_pending_ = false;
      }
      break;
    default:
      break;
  }
}

void ScreenModel::csi(char final, std::string_view params) {
  if (params.starts_with('?')) {
    if (final == 'h' || final == 'l')
      for (int mode : parse_params(params.substr(1))) private_mode(mode, final == 'h');
    return;
  }
  // The range holds the digits, ':' and ';', so parameters that open with '<', '=' or '>' are
  // ignored.
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;  // other private forms
  std::vector<int> values = parse_params(params);
  switch (final) {
    case 'H': {
      auto at = [&](size_t i, int limit) {
        int v = i < values.size() ? values[i] : 0;
        // A missing or zero number counts as 1 and a large one stops at the edge: on 25 rows,
        // ESC[99H sets row_ to 24.
        return std::clamp(v, 1, limit) - 1;
      };
      row_ = at(0, height_);
      col_ = at(1, width_);
      wrap_pending_ = false;
      break;
    }
    case 'J':
      if (values[0] == 2) {
        clear();
        ++clears_;
      } else if (values[0] == 0) {
        // Erases from the cursor's own cell onward, to default cells rather than the current
        // attributes. The cursor does not move.
        std::fill(cells_[row_].begin() + col_, cells_[row_].end(), Cell{});
        for (int r = row_ + 1; r < height_; ++r) cells_[r].assign(width_, Cell{});
      }
      break;
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
      // A missing count or 0 moves by one.
      const int by = std::max(values[0], 1);
      if (final == 'A') row_ = std::max(row_ - by, 0);
      if (final == 'B') row_ = std::min(row_ + by, height_ - 1);
      if (final == 'C') col_ = std::min(col_ + by, width_ - 1);
      if (final == 'D') col_ = std::max(col_ - by, 0);
      wrap_pending_ = false;
      break;
    }
    case 'K':
      if (values[0] == 0) std::fill(cells_[row_].begin() + col_, cells_[row_].end(), Cell{});
      break;
    case 'm':
      for (std::size_t i = 0; i < values.size(); ++i) {
        const int v = values[i];
        // The numbers after 38 or 48 belong to it and are skipped, or 38;5;1 would also turn on
        // bold.
        if ((v == 38 || v == 48) && i + 1 < values.size()) {
          int& rgb = v == 38 ? attr_.foreground_rgb : attr_.background_rgb;
          if (values[i + 1] == 5 && i + 2 < values.size()) {
            rgb = xterm_256_rgb(values[i + 2]);
            i += 2;
          } else if (values[i + 1] == 2 && i + 4 < values.size()) {
            rgb = values[i + 2] << 16 | values[i + 3] << 8 | values[i + 4];
            i += 4;
          }
          continue;
        }
        // A plain colour code drops the RGB value, which would otherwise still win when the cell
        // is drawn.
        if ((v >= 30 && v <= 39) || (v >= 90 && v <= 97)) attr_.foreground_rgb = -1;
        if ((v >= 40 && v <= 49) || (v >= 100 && v <= 107)) attr_.background_rgb = -1;
        if (v >= 90 && v <= 97) attr_.foreground = v;
        if (v >= 100 && v <= 107) attr_.background = v;
        if (v == 0) {
          attr_ = Cell{};
        } else if (v == 1) {
          attr_.bold = true;
        } else if (v == 7) {
          attr_.reverse = true;
        } else if (v == 8) {
          attr_.concealed = true;
        } else if (v >= 30 && v <= 37) {
          attr_.foreground = v;
        } else if (v >= 40 && v <= 47) {
          attr_.background = v;
        } else if (v == 39) {
          // Taken from a fresh Cell, so the default colour is set in one place.
          attr_.foreground = Cell{}.foreground;
        } else if (v == 49) {
          attr_.background = Cell{}.background;
        }
      }
      break;
    default:
      break;
  }
}

// The text holds one byte for each cell, as put stored it, not UTF-8. A row outside the grid makes
// at() throw std::out_of_range.
std::string ScreenModel::row(int r) const {
  std::string text;
  for (const Cell& cell : cells_.at(r - 1)) text += static_cast<char>(cell.ch);
  return text;
}

std::string ScreenModel::row_trimmed(int r) const {
  std::string text = row(r);
  // In a row of spaces the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

const Cell& ScreenModel::at(int r, int c) const {
  return cells_.at(r - 1).at(c - 1);
}

}  // namespace talvenik::test
