#include "console/services/line_display.hpp"

#include <algorithm>

#include "console/output/escape_sequences.hpp"

namespace talvenik {

namespace {

void move_by(int count, char direction, std::string& out) {
  if (count <= 0) return;
  out += escape::csi;
  if (count > 1) out += std::to_string(count);
  out += direction;
}

// The length of the escape sequence at the start of `text`: ESC [ up to a
// final byte, else ESC and one byte.
std::size_t sequence_length(std::string_view text) {
  if (text.size() < 2) return text.size();
  if (text[1] != escape::csi[1]) return 2;
  std::size_t end = 2;
  while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
  return std::min(end + 1, text.size());
}

}  // namespace

int visible_columns(std::string_view prompt, bool utf8) {
  int columns = 0;
  std::string plain;
  while (!prompt.empty()) {
    const std::size_t skip = prompt[0] == escape::esc ? sequence_length(prompt) : 0;
    if (skip == 0) plain += prompt[0];
    prompt.remove_prefix(skip == 0 ? 1 : skip);
  }
  for (const Character& c : characters_of(plain, utf8)) columns += columns_of(c, utf8);
  return columns;
}

LineDisplay::LineDisplay(std::string prompt, int columns, bool utf8)
    : prompt_(std::move(prompt)),
      prompt_columns_(visible_columns(prompt_, utf8)),
      columns_(std::max(columns, 1)),
      utf8_(utf8) {
  after_prompt();
}

void LineDisplay::typed_at_end(const EditedLine& line, std::string& out) {
  write(line, line.size() - 1, out);
}

void LineDisplay::refresh(const EditedLine& line, std::size_t from, std::string& out) {
  move_to(start() + line.columns(0, from), out);
  clear_rest(out);
  write(line, from, out);
  place_cursor(line, out);
}

void LineDisplay::place_cursor(const EditedLine& line, std::string& out) {
  move_to(start() + line.columns(0, line.cursor()), out);
}

void LineDisplay::redraw(const EditedLine& line, Where where, std::string& out) {
  if (where == Where::cleared_screen) {
    out += escape::cursor_home;
    out += escape::clear_screen;
  } else {
    out += '\r';
    clear_rest(out);
  }
  out += prompt_;
  after_prompt();
  write(line, 0, out);
  place_cursor(line, out);
}

void LineDisplay::resize(const EditedLine& line, int columns, std::string& out) {
  const int end = start() + line.columns(0, line.size());
  const bool one_row = end < std::min(columns_, columns);
  columns_ = std::max(columns, 1);
  // Without the prompt nothing wraps, so nothing moves.
  if (!prompt_known()) return;
  // A terminal may have moved what wrapped (tmux joins and cuts its rows
  // anew) or not (xterm): the rows above are not to be trusted.
  if (!one_row) {
    move_to(end, out);
    out += "\r\n";
  }
  redraw(line, Where::this_row, out);
}

void LineDisplay::show_below(const EditedLine& line, std::string_view lines, std::string& out) {
  move_to(start() + line.columns(0, line.size()), out);
  out += "\r\n";
  out += lines;
  out += prompt_;
  after_prompt();
  write(line, 0, out);
  place_cursor(line, out);
}

void LineDisplay::to_end(const EditedLine& line, std::string& out) {
  move_to(start() + line.columns(0, line.size()), out);
}

void LineDisplay::finish(const EditedLine& line, std::string& out) {
  to_end(line, out);
  out += '\n';
}

int LineDisplay::row() const {
  return wrap_pending_ ? offset_ / columns_ - 1 : offset_ / columns_;
}

void LineDisplay::move_to(int offset, std::string& out) {
  if (offset == offset_) return;
  if (!prompt_known()) {
    move_by(offset_ - offset, 'D', out);
    move_by(offset - offset_, 'C', out);
  } else {
    const int to_row = offset / columns_;
    const int rows_down = to_row - row();
    move_by(-rows_down, 'A', out);
    for (int i = 0; i < rows_down; ++i) out += "\r\n";
    if (rows_down <= 0) out += '\r';
    move_by(offset % columns_, 'C', out);
  }
  offset_ = offset;
  wrap_pending_ = false;
}

void LineDisplay::write(const EditedLine& line, std::size_t from, std::string& out) {
  const std::vector<Character>& characters = line.characters();
  for (std::size_t i = from; i < characters.size(); ++i) {
    out += characters[i].text();
    const int width = columns_of(characters[i], utf8_);
    offset_ += width;
    if (width > 0) wrap_pending_ = prompt_known() && offset_ % columns_ == 0;
  }
}

void LineDisplay::clear_rest(std::string& out) const {
  out += prompt_known() ? escape::erase_below : escape::erase_line_rest;
}

void LineDisplay::after_prompt() {
  offset_ = start();
  wrap_pending_ = prompt_known() && offset_ > 0 && offset_ % columns_ == 0;
}

}  // namespace talvenik
