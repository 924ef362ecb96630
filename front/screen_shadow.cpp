/*
 * Reads the saver's bytes as a terminal would, one state machine step a byte, and keeps the
 * resulting cells, cursor and attributes. Glyphs go into the cells at the cursor; a finished
 * sequence goes to act, which moves, erases or changes the attributes. The parser's state and
 * parameters are members, so a sequence may be split between calls. Covered glyphs are recorded
 * like the others but left out of the copy.
 */
#include "front/screen_shadow.hpp"

#include <algorithm>
#include <utility>

#include "console/output/escape_sequences.hpp"

namespace talvenik {

bool ScreenShadow::take_cleared() {
  return std::exchange(cleared_, false);
}

std::size_t ScreenShadow::follow(std::string_view in, char* out, const CellArea& covered,
                                 const CellArea& also_covered) {
  // What goes out is `in` but the glyphs left out, copied a run at a time.
  std::size_t put_out = 0, run = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::escape:
        state_ = c == escape::csi[1] ? State::sequence : State::text;
        parameter_count_ = 0;
        private_ = false;
        break;
      case State::sequence:
        if (c >= '0' && c <= '9') {
          // The first digit opens a parameter and a semicolon opens the next, so 12;5 becomes {12,
          // 5} and a leading semicolon leaves a 0 in front. The cap at 9999 keeps a long row of
          // digits from overflowing the int.
          if (parameter_count_ == 0) parameters_[parameter_count_++] = 0;
          int& value = parameters_[parameter_count_ - 1];
          value = std::min(value * 10 + (c - '0'), 9999);
        } else if (c == ';') {
          if (parameter_count_ == 0) parameters_[parameter_count_++] = 0;
          if (parameter_count_ < most_parameters) parameters_[parameter_count_++] = 0;
        } else if (c == '?') {
          private_ = true;
        } else if (byte >= 0x40 && byte <= 0x7e) {
          act(c);
          state_ = State::text;
        }
        break;
      case State::text:
        if (c == escape::esc) {
          state_ = State::escape;
        } else if (c == '\r') {
          col_ = 1;
        } else if (c == '\n' || c == '\f' || c == '\v') {
          row_ = std::min(row_ + 1, most_rows);
        } else if (c == '\b') {
          col_ = std::max(col_ - 1, 1);
        } else if (byte >= 0x20 && byte != 0x7f) {
          // The run before the covered glyph is copied and the next run starts after it: with the
          // third byte of five covered, bytes 1 and 2 go out here and 4 and 5 with the copy after
          // the loop.
          if (covered.holds(row_, col_) || also_covered.holds(row_, col_)) {
            in.copy(out + put_out, i - run, run);
            put_out += i - run;
            run = i + 1;
          }
          put(c);
        }
        break;
    }
  }
  in.copy(out + put_out, in.size() - run, run);
  return put_out + in.size() - run;
}

void ScreenShadow::put(char glyph) {
  cells_[row_ - 1][col_ - 1] = {glyph, look_};
  // Auto-wrap is off: the last column takes every glyph after it.
  col_ = std::min(col_ + 1, most_cols);
}

void ScreenShadow::erase(int row, int from_col, int to_col) {
  // As terminals erase: blanks on the background in force, nothing else.
  const ShadowCell blank = {' ', {CellLook::own_color, look_.background, false, false}};
  for (int col = from_col; col <= to_col; ++col) cells_[row - 1][col - 1] = blank;
}

void ScreenShadow::act(char final) {
  auto parameter = [&](std::size_t i, int otherwise) {
    // A parameter that is missing or 0 takes the default, so a cursor move without parameters goes
    // to row 1, column 1.
    return i < parameter_count_ && parameters_[i] > 0 ? parameters_[i] : otherwise;
  };
  if (private_) return;
  switch (final) {
    case escape::cursor_position_end:
      row_ = std::clamp(parameter(0, 1), 1, most_rows);
      col_ = std::clamp(parameter(1, 1), 1, most_cols);
      break;
    case 'J':  // 2: the whole screen; 0: from the cursor on
      if (parameter(0, 0) == 2) {
        for (int row = 1; row <= size_.rows; ++row) erase(row, 1, size_.cols);
        // Only the whole-screen form counts as a clear; FrontScreen waits for this flag before it
        // draws a new picture's boxes.
        cleared_ = true;
      } else if (parameter(0, 0) == 0) {
        erase(row_, col_, size_.cols);
        for (int row = row_ + 1; row <= size_.rows; ++row) erase(row, 1, size_.cols);
      }
      break;
    case 'K':
      erase(row_, col_, size_.cols);
      break;
    case escape::sgr_end:
      select_graphic_rendition();
      break;
    default:
      break;
  }
}

void ScreenShadow::select_graphic_rendition() {
  // At least one turn, since SGR without parameters means 0. Codes apply from left to right:
  // 0;1;34 resets, then sets bold and foreground 4, while a 0 at the end would undo both.
  for (std::size_t i = 0; i < std::max<std::size_t>(parameter_count_, 1); ++i) {
    const int value = parameter_count_ == 0 ? 0 : parameters_[i];
    if (value == 0) look_ = CellLook::normal();
    if (value == 1) look_.bold = true;
    if (value == 22) look_.bold = false;
    if (value == 7) look_.reverse = true;
    if (value == 27) look_.reverse = false;
    if (value >= 30 && value <= 37) look_.foreground = static_cast<std::uint8_t>(value - 30);
    if (value == 39) look_.foreground = CellLook::own_color;
    if (value >= 40 && value <= 47) look_.background = static_cast<std::uint8_t>(value - 40);
    if (value == 49) look_.background = CellLook::own_color;
  }
}

}  // namespace talvenik
