/*
 * Covers the screen with random dots, then moves a walker over it one write at a time.
 * bounce_start must come first: it stores the generator's address, so the generator must outlive
 * the state, and lays down the record that bounce_step patches in place.
 */
#include "savers/bounce.hpp"

#include <cstring>
#include <string_view>

#include "console/output.hpp"

namespace talvenik {

namespace {

constexpr std::string_view spinner = "|/-\\";
constexpr std::size_t record_cursor = 1;       // where ESC "[rr;ccH" starts
constexpr std::size_t record_background = 12;  // the background digit
constexpr std::size_t record_glyph = 14;
constexpr std::size_t dot_record_size = 10;  // the same start, then the dot

void set_position(char* record, int row, int col) {
  Field<8> cursor = cursor_to(row, col);
  std::memcpy(record + record_cursor, cursor.bytes.data(), cursor.bytes.size());  // always 8
}

// The step's rule and the background's, as thresholds on the draw.
constexpr auto step_thresholds = thresholds_of<2>(bounce_step_of);
// Seven thresholds part the draw into eight backgrounds, 0 to 7: r = 0.6 gives 4.
constexpr auto background_thresholds = thresholds_of<7>([](double r) { return int_of(8 * r); });

}  // namespace

// Undoes a step over an edge and takes it the other way: with last 24, 24 and +1 give 25, then 23;
// 0 and -1 give 1.
int bounce_move(int position, int step, int last) {
  position += step;
  if (position < 0) position -= 2 * step;
  if (position > last) position -= 2 * step;
  return position;
}

void bounce_start(BounceState& bounce, Random& random) {
  bounce = BounceState{};
  bounce.random = &random;
  std::memcpy(bounce.record.data(), "+\x1b[00;00H\x1b[40m|", bounce.record.size());

  console_write({" \x1b[0;7;1;33;40m\x1b[2J"}, false);

  // The tenth byte copied is the Esc of the colour sequence; the loop puts the dot over it.
  std::array<char, dot_record_size> dot;
  std::memcpy(dot.data(), bounce.record.data(), dot.size());
  for (int col = 0; col <= bounce_last_col; ++col) {
    for (int row = 0; row <= bounce_last_row; ++row) {
      dot[dot_record_size - 1] = random.draw() < 0.5 ? '\xFA' : '\xF9';
      set_position(dot.data(), row, col);
      console_write({std::string_view(dot.data(), dot.size())}, false);
    }
  }
}

[[gnu::hot]] void bounce_step(BounceState& bounce) {
  Random& random = *bounce.random;
  // The column takes the first draw and the row the second, though the row moves first; swapping
  // them would change the walk a seed gives.
  int col_step = step_thresholds.of(random.draw_k());
  int row_step = step_thresholds.of(random.draw_k());
  random.draw_k();  // discarded, but it shapes the walk
  bounce.row = bounce_move(bounce.row, row_step, bounce_last_row);
  random.draw_k();
  bounce.col = bounce_move(bounce.col, col_step, bounce_last_col);
  int background = background_thresholds.of(random.draw_k());

  set_position(bounce.record.data(), bounce.row, bounce.col);
  bounce.record[record_background] = static_cast<char>('0' + background);
  bounce.record[record_glyph] = spinner[bounce.spinner];
  bounce.spinner = (bounce.spinner + 1) % 4;
  // Last, so that the write returns straight to the step's caller.
  console_write(std::string_view(bounce.record.data(), bounce.record.size()), false);
}

}  // namespace talvenik
