/*
 * Covers the screen with random dots, then moves one walker over them, each cell going out as one
 * record. bounce_start has to run first, since it resets the state and stores the pointer to the
 * generator that bounce_step draws from, so that generator must outlive the run. Both build their
 * records in the state's single buffer, which is written out before the next record begins.
 */
#include "savers/engine/bounce.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/output/escape_sequences.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

constexpr std::string_view spinner = "|/-\\";

// A record of saver3 starts with "+" and the cursor; the rest is a dot, or
// the background and the spinner glyph.
void start_record(Field<40>& record, int row, int col) {
  record.bytes[0] = carriage::overprint;
  char* end = put_cursor_to(record.bytes.data() + 1, row, col);
  record.size = static_cast<std::size_t>(end - record.bytes.data());
}

// Appends at the record's current size, so start_record must have set that size first.
void add(Field<40>& record, std::string_view bytes) {
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin() + record.size);
  record.size += bytes.size();
}

void write_dot(Console& out, Field<40>& record, int row, int col, char dot) {
  start_record(record, row, col);
  add(record, {&dot, 1});
  out.write(record.view(), Stay::no);
}

}  // namespace

// A step past an edge is taken back twice, which lands one cell inside: with last 24, position 24
// and step 1 give 25, then 23. This needs a start within 0 to last and a last of at least 1.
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
      write_dot(out, bounce.record, row, col, dot);
    }
  }
  if (!whole_window) return;
  Random bottom = random;
  for (int col = 1; col <= geometry.cols; ++col) {
    char dot = bottom.draw() < 0.5 ? '\xFA' : '\xF9';
    write_dot(out, bounce.record, geometry.rows, col, dot);
  }
}

void bounce_step(BounceState& bounce, Console& out) {
  Random& random = *bounce.random;
  // The order of the draws is part of the walk: column first, then row, although the row moves
  // first.
  int col_step = bounce_step_of(random.draw());
  int row_step = bounce_step_of(random.draw());
  random.draw();  // discarded, but it shapes the walk
  bounce.row = bounce_move(bounce.row, row_step, bounce.last_row);
  random.draw();
  bounce.col = bounce_move(bounce.col, col_step, bounce.last_col);
  // Scaled to 0 to 7 and sent as one digit after the '4', so a draw of 0.7 gives 5 and the
  // parameter 45.
  int background = int_of(8 * random.draw());

  start_record(bounce.record, bounce.row, bounce.col);
  const char rest[] = {
      escape::csi[0],  escape::csi[1],         '4', static_cast<char>('0' + background),
      escape::sgr_end, spinner[bounce.spinner]};
  add(bounce.record, {rest, sizeof rest});
  bounce.spinner = (bounce.spinner + 1) % 4;
  out.write(bounce.record.view(), Stay::no);
}

}  // namespace talvenik
