#include "savers/engine/bounce.hpp"

#include <array>
#include <cstring>
#include <string_view>

#include "console/output/escape_sequences.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

constexpr std::string_view spinner = "|/-\\";

// A record of saver3: "+", the cursor, then `rest` (a dot, or the
// background and the spinner glyph).
void write_at(Console& out, int row, int col, std::string_view rest) {
  Field<32> cursor = cursor_to(row, col);
  std::array<char, 1 + cursor.bytes.size() + 6> record;
  record[0] = carriage::overprint;
  std::memcpy(record.data() + 1, cursor.bytes.data(), cursor.size);
  std::memcpy(record.data() + 1 + cursor.size, rest.data(), rest.size());
  out.write({std::string_view(record.data(), 1 + cursor.size + rest.size())}, Stay::no);
}

}  // namespace

int bounce_move(int position, int step, int last) {
  position += step;
  if (position < 0) position -= 2 * step;
  if (position > last) position -= 2 * step;
  return position;
}

void bounce_start(BounceState& bounce, Random& random, Console& out, Geometry geometry,
                  bool whole_window) {
  bounce = BounceState{};
  bounce.random = &random;
  bounce.last_row = geometry.rows - 1;
  bounce.last_col = geometry.cols;
  bounce.row = geometry.rows / 2;
  bounce.col = geometry.cols / 2;

  // Bright yellow on black in reverse video: the field is yellow.
  out.write({make_record(carriage::new_line,
                         escape::sgr("0;7;1;33;40") + std::string(escape::clear_screen))},
            Stay::no);

  for (int col = 0; col <= bounce.last_col; ++col) {
    for (int row = 0; row <= bounce.last_row; ++row) {
      char dot = random.draw() < 0.5 ? '\xFA' : '\xF9';
      write_at(out, row, col, {&dot, 1});
    }
  }
  if (!whole_window) return;
  Random bottom = random;
  for (int col = 1; col <= geometry.cols; ++col) {
    char dot = bottom.draw() < 0.5 ? '\xFA' : '\xF9';
    write_at(out, geometry.rows, col, {&dot, 1});
  }
}

void bounce_step(BounceState& bounce, Console& out) {
  Random& random = *bounce.random;
  int col_step = bounce_step_of(random.draw());
  int row_step = bounce_step_of(random.draw());
  random.draw();  // discarded, but it shapes the walk
  bounce.row = bounce_move(bounce.row, row_step, bounce.last_row);
  random.draw();
  bounce.col = bounce_move(bounce.col, col_step, bounce.last_col);
  int background = int_of(8 * random.draw());

  const char rest[] = {
      escape::csi[0],  escape::csi[1],         '4', static_cast<char>('0' + background),
      escape::sgr_end, spinner[bounce.spinner]};
  write_at(out, bounce.row, bounce.col, {rest, sizeof rest});
  bounce.spinner = (bounce.spinner + 1) % 4;
}

}  // namespace talvenik
