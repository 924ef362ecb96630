/*
 * Copies a saver's bytes to the terminal through one buffer while keeping up to two boxes over the
 * picture. Each piece passes through the shadow, which records what was drawn and drops glyphs
 * under the boxes, so the record can fill the place a box leaves. When a box's lines change, the
 * areas are laid out again, the old place is restored and both boxes are drawn. That drawing waits
 * for a later put while a new picture has not yet cleared the screen, or while an escape sequence
 * is unfinished.
 */
#include "front/front_screen.hpp"

#include <algorithm>

#include "console/output/escape_sequences.hpp"
#include "talvenik/number_format.hpp"

namespace talvenik {

namespace {

// The boxes in the savers' bright white on their black, which a theme
// draws in its own colours.
constexpr CellLook box_look = {.foreground = 7, .background = 0, .bold = true, .reverse = false};

constexpr char top_left = '\xDA', top_right = '\xBF', bottom_left = '\xC0', bottom_right = '\xD9',
               across = '\xC4', down = '\xB3';

// A frame and a blank each side of the text: the narrowest box that shows
// a character.
constexpr int box_margin = 4;

// The smallest area that holds both.
CellArea covering(const CellArea& a, const CellArea& b) {
  // An empty area must not count, or its default place at row 1, column 1 would stretch the result
  // to the top left. Rows 1 to 3 joined with rows 5 and 6 give max(1 + 3, 5 + 2) - 1 = 6 rows.
  if (a.rows == 0) return b;
  if (b.rows == 0) return a;
  const int row = std::min(a.row, b.row), col = std::min(a.col, b.col);
  return {row, col, std::max(a.row + a.rows, b.row + b.rows) - row,
          std::max(a.col + a.cols, b.col + b.cols) - col};
}

template <typename Lines>
int widest(const Lines& lines, std::size_t count) {
  std::size_t widest = 0;
  for (std::size_t i = 0; i < count; ++i) widest = std::max(widest, lines[i].size);
  return static_cast<int>(widest);
}

}  // namespace

// Copies the text, so the caller's views need not outlive the call, and compares before copying,
// so that unchanged lines cause no drawing. Text past a line's room is cut.
template <std::size_t N>
bool FrontScreen::take_lines(std::span<const std::string_view> lines, std::array<Line, N>& into,
                             std::size_t& count) {
  const std::size_t taken = std::min(lines.size(), N);
  bool changed = taken != count;
  for (std::size_t i = 0; i < taken; ++i) {
    const std::string_view text = lines[i].substr(0, into[i].bytes.size());
    changed = changed || text != into[i].view();
    into[i].size = text.copy(into[i].bytes.data(), text.size());
  }
  count = taken;
  return changed;
}

void FrontScreen::put(std::string_view bytes) {
  while (!bytes.empty()) {
    // The shadow never puts out more bytes than it reads, so a piece no longer than the room left
    // cannot overrun the buffer.
    if (used_ == out_.size()) send();
    const std::string_view piece = bytes.substr(0, out_.size() - used_);
    used_ += shadow_.follow(piece, out_.data() + used_, corner_area_, help_area_);
    bytes.remove_prefix(piece.size());
  }
  // A clear took the boxes away with the rest.
  if (shadow_.take_cleared()) {
    before_clear_ = false;
    owed_restore_ = {};
    boxes_owed_ = true;
  }
  if (boxes_owed_ && !before_clear_) restore_and_draw({});
  send();
}

void FrontScreen::picture(Geometry shown) {
  shown_ = shown;
  shadow_.size(shown);
  before_clear_ = true;
  boxes_owed_ = false;
  owed_restore_ = {};
  // The new areas count from the picture's first byte, so its glyphs under them are left out even
  // before the boxes are drawn.
  lay_out();
}

void FrontScreen::corner(std::span<const std::string_view> lines, bool at_once) {
  if (take_lines(lines, corner_lines_, corner_count_)) redraw(corner_area_, at_once);
}

void FrontScreen::help(std::span<const std::string_view> lines) {
  if (take_lines(lines, help_lines_, help_count_)) redraw(help_area_);
}

void FrontScreen::redraw(const CellArea& area, bool at_once) {
  // A copy, because `area` refers to the member that lay_out is about to overwrite.
  const CellArea before = area;
  lay_out();
  if (before_clear_) return;  // the old screen still shows
  restore_and_draw(before);
  if (at_once) send();
}

void FrontScreen::repaint() {
  if (before_clear_) return;  // the picture has drawn nothing yet
  restore_and_draw({1, 1, shown_.rows, shown_.cols});
  send();
}

void FrontScreen::restore_and_draw(const CellArea& area) {
  // Owed areas add up, so two changes during one cut sequence still restore both old places.
  owed_restore_ = covering(owed_restore_, area);
  boxes_owed_ = true;
  if (shadow_.in_sequence()) return;  // the next put ends it
  restore(owed_restore_);
  draw_boxes();
  owed_restore_ = {};
  boxes_owed_ = false;
}

void FrontScreen::lay_out() {
  corner_area_ = help_area_ = {};
  if (corner_count_ > 0) {
    // Five characters need 5 + 4 = 9 columns; in a window of 80 the box starts at 80 - 9 + 1 = 72.
    // A corner box too high for the window is left out whole, whereas the help is cut to the rows
    // there are.
    const int cols = std::min(widest(corner_lines_, corner_count_) + box_margin, shown_.cols);
    const int rows = static_cast<int>(corner_count_) + 2;
    if (cols > box_margin && rows <= shown_.rows)
      corner_area_ = {1, shown_.cols - cols + 1, rows, cols};
  }
  if (help_count_ > 0) {
    const int cols = std::min(widest(help_lines_, help_count_) + box_margin, shown_.cols);
    const int rows = std::min(static_cast<int>(help_count_) + 2, shown_.rows);
    if (cols > box_margin && rows >= 3)
      help_area_ = {(shown_.rows - rows) / 2 + 1, (shown_.cols - cols) / 2 + 1, rows, cols};
  }
}

void FrontScreen::add(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == out_.size()) send();
    const std::size_t size = bytes.copy(out_.data() + used_, out_.size() - used_);
    used_ += size;
    bytes.remove_prefix(size);
  }
}

void FrontScreen::add_look(const CellLook& look) {
  Field<32> sgr;
  auto put = [&](std::string_view text) {
    for (char c : text) sgr.bytes[sgr.size++] = c;
  };
  put(escape::csi);
  put("0");
  if (look.bold) put(";1");
  if (look.reverse) put(";7");
  const char color[] = {';', '3', static_cast<char>('0' + look.foreground),
                        ';', '4', static_cast<char>('0' + look.background)};
  // The leading 0 has already chosen the terminal's own colours, so only a real colour is added:
  // bold white on black becomes 0;1;37;40.
  if (look.foreground != CellLook::own_color) put({color, 3});
  if (look.background != CellLook::own_color) put({color + 3, 3});
  sgr.bytes[sgr.size++] = escape::sgr_end;
  add(sgr.view());
}

void FrontScreen::draw_box(const CellArea& area, std::span<const Line> lines) {
  if (area.rows == 0) return;
  const int inside = area.cols - 2;
  for (int r = 0; r < area.rows; ++r) {
    add(cursor_to(area.row + r, area.col).view());
    const bool top = r == 0, bottom = r == area.rows - 1;
    if (top || bottom) {
      add({top ? &top_left : &bottom_left, 1});
      for (int c = 0; c < inside; ++c) add({&across, 1});
      add({top ? &top_right : &bottom_right, 1});
      continue;
    }
    // A box 9 wide has 7 columns inside: a blank, up to 5 of text, then blanks to the frame.
    // lay_out grants no box 4 columns or fewer, so inside - 2 is at least 1.
    const std::string_view text = lines[r - 1].view().substr(0, inside - 2);
    add({&down, 1});
    add(" ");
    add(text);
    for (int c = static_cast<int>(text.size()); c < inside - 1; ++c) add(" ");
    add({&down, 1});
  }
}

void FrontScreen::draw_boxes() {
  if (corner_area_.rows == 0 && help_area_.rows == 0) return;
  add_look(box_look);
  draw_box(corner_area_, {corner_lines_.data(), corner_count_});
  draw_box(help_area_, {help_lines_.data(), help_count_});
  add_look(shadow_.look());  // the saver's next glyph in its own attributes
}

void FrontScreen::restore(const CellArea& area) {
  bool placed = false;
  bool looked = false;
  CellLook last = CellLook::normal();
  for (int row = area.row; row < area.row + area.rows; ++row) {
    placed = false;
    for (int col = area.col; col < area.col + area.cols; ++col) {
      // Skipping a box's cells leaves the cursor short of the next free one, which must then be
      // placed anew. Neighbouring cells follow on without a move, and share one SGR while their
      // look stays the same.
      if (corner_area_.holds(row, col) || help_area_.holds(row, col)) {
        placed = false;
        continue;
      }
      const ShadowCell& cell = shadow_.at(row, col);
      if (!placed) add(cursor_to(row, col).view());
      placed = true;
      if (!looked || cell.look != last) add_look(cell.look);
      looked = true;
      last = cell.look;
      add({&cell.glyph, 1});
    }
  }
  if (looked) add_look(shadow_.look());
}

void FrontScreen::send() {
  if (used_ == 0) return;
  terminal_.put({out_.data(), used_});
  used_ = 0;
}

}  // namespace talvenik
