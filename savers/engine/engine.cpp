#include "savers/engine/engine.hpp"

#include <algorithm>
#include <tuple>

#include "console/output/escape_sequences.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

// The centre rule's band: 4/25 of the size, around the middle. On the 25 x 80
// screen rows 10 to 14 (4 R + 10) and columns 34 to 46 (12 R + 34).
int in_centre_band(int size, double r) {
  // The smallest size, 2, gives a band of 0 and the start 1, still inside the grid.
  int band = size * 4 / 25;
  return nint_of(band * r + (size / 2 - band / 2));
}

// Averages the cell, counted twice, with its eight neighbours, then adds the direction. The
// weights sum to 10; at an edge the clamped indices count edge cells again, which keeps that sum.
// The direction turns when the value leaves 1 to max_value: with a maximum of 6 and all cells at
// 6, the sum 60 gives 6 + 1 = 7, so 6 is stored and the direction becomes -1; the same cell would
// next get 5.
int diffusion(EngineState& engine) {
  const auto& a = engine.grid;
  int row = engine.row, col = engine.col;
  int up = std::max(row - 1, 1), down = std::min(row + 1, engine.geometry.rows);
  int left = std::max(col - 1, 1), right = std::min(col + 1, engine.geometry.cols);
  int sum = 2 * a[row][col] + a[up][col] + a[down][col] + a[row][left] + a[row][right] +
            a[up][left] + a[up][right] + a[down][left] + a[down][right];
  int value = (sum + 5) / 10 + engine.direction;  // NINT(sum / 10), as sum >= 0
  int max_value = engine.params->max_value;
  if (value < 1) engine.direction = 1;
  if (value > max_value) engine.direction = -1;
  return std::clamp(value, 1, max_value);
}

// Counts the visits to the cell, wrapping after max_value.
int cycle(const EngineState& engine) {
  int value = engine.grid[engine.row][engine.col] + 1;
  return value > engine.params->max_value ? 1 : value;
}

void next_color(EngineState& engine, Console& out) {
  engine.step_counter = 0;
  if (++engine.color > 37) engine.color = 31;
  Field<12> number = format_int(engine.color, 2);
  const char record[] = {escape::csi[0], escape::csi[1], number.bytes[0], number.bytes[1],
                         escape::sgr_end};  // the foreground colour
  out.write({std::string_view(record, sizeof record)}, Stay::open);
}

// Enters the position into the ring and blanks the one after it, which was
// drawn trail_length - 1 entries ago.
void advance_trail(EngineState& engine, Console& out) {
  int length = engine.params->trail_length;
  engine.trail_index = engine.trail_index % length + 1;
  engine.trail[engine.trail_index] = {static_cast<std::uint8_t>(engine.row),
                                      static_cast<std::uint8_t>(engine.col)};
  auto [row, col] = engine.trail[engine.trail_index % length + 1];
  if (row != 0 || !engine.whole_window)
    draw_at(out, engine.record, row, col, ' ');  // row 0: a slot not yet written
}

}  // namespace

std::pair<int, int> start_position(StartRule rule, double r_row, double r_col, Geometry geometry) {
  switch (rule) {
    case StartRule::uniform:
      // As R stays below 1, the product truncates to 0 to rows - 1, and adding 1 gives a valid
      // row; columns work alike.
      return {int_of(geometry.rows * r_row) + 1, int_of(geometry.cols * r_col) + 1};
    case StartRule::centre:
      return {in_centre_band(geometry.rows, r_row), in_centre_band(geometry.cols, r_col)};
  }
  return {1, 1};
}

int step_of(StepRule rule, double r) {
  switch (rule) {
    case StepRule::thirds:
      // Below a third gives -1, below two thirds 0, otherwise +1.
      return int_of(3 * r) - 1;
    case StepRule::rounded:
      // Mostly -1, 0 or +1, but an R of exactly 0 gives -1.5, which rounds away from zero to -2.
      // The clamp in engine_step keeps that inside the grid too.
      return nint_of(3 * r - 1.5);
  }
  return 0;
}

int new_value(EngineState& engine) {
  switch (engine.params->update_rule) {
    case UpdateRule::diffusion:
      return diffusion(engine);
    case UpdateRule::cycle:
      return cycle(engine);
  }
  return 1;
}

void engine_start(EngineState& engine, const SaverParams& params, Random& random, Geometry geometry,
                  bool whole_window) {
  engine.params = &params;
  engine.random = &random;
  // A larger window gets the grid's largest size, from its top left.
  engine.geometry = {std::clamp(geometry.rows, 2, max_rows),
                     std::clamp(geometry.cols, 2, max_cols)};
  engine.grid = {};
  engine.direction = 1;
  engine.color = 32;
  engine.step_counter = 0;
  engine.trail = {};
  if (params.trail_length > 0 && !whole_window) engine.trail[params.trail_length] = {2, 2};
  engine.whole_window = whole_window;
  engine.trail_index = 0;
  double r_row = random.draw();
  double r_col = random.draw();
  std::tie(engine.row, engine.col) =
      start_position(params.start_rule, r_row, r_col, engine.geometry);
}

void engine_step(EngineState& engine, Console& out) {
  const SaverParams& params = *engine.params;
  const Geometry& grid = engine.geometry;

  int row_step = step_of(params.step_rule, engine.random->draw());
  int col_step = step_of(params.step_rule, engine.random->draw());
  engine.row = std::clamp(engine.row + row_step, 1, grid.rows);
  engine.col = std::clamp(engine.col + col_step, 1, grid.cols);

  int value = new_value(engine);

  if (++engine.step_counter >= params.color_period) next_color(engine, out);

  // Drawing into the last cell would scroll the screen, unless auto-wrap is off.
  bool last_cell = engine.row * engine.col >= grid.rows * grid.cols;
  if (last_cell && params.last_cell_mode == LastCellMode::skip_step) return;
  // Stored before the draw: the step ends with its last write (see
  // EngineState::record), the glyph's or, with a trail, the blank's.
  engine.grid[engine.row][engine.col] = static_cast<std::uint8_t>(value);

  const bool draws = !last_cell || engine.whole_window;
  const char glyph = params.glyphs[value - 1];
  if (params.trail_length > 0) {
    if (draws) draw_at(out, engine.record, engine.row, engine.col, glyph);
    advance_trail(engine, out);
  } else if (draws) {
    draw_at(out, engine.record, engine.row, engine.col, glyph);
  }
}

void draw_frame(Console& out, Frame frame, Geometry geometry, bool whole_window) {
  constexpr char top_left = '\xC9', top_right = '\xBB', bottom_left = '\xC8', bottom_right = '\xBC';
  constexpr char across = '\xCD', down = '\xBA';
  int rows = geometry.rows, cols = geometry.cols;
  switch (frame) {
    case Frame::none:
      return;
    case Frame::edges_first:
      for (int col = 2; col < cols; ++col) {
        draw_at(out, 1, col, across);
        draw_at(out, rows, col, across);
      }
      for (int row = 2; row < rows; ++row) {
        draw_at(out, row, 1, down);
        draw_at(out, row, cols, down);
      }
      draw_at(out, 1, 1, top_left);
      draw_at(out, 1, cols, top_right);
      draw_at(out, rows, 1, bottom_left);
      break;
    case Frame::corners_first:
      draw_at(out, 1, cols, top_right);
      draw_at(out, 1, 1, top_left);
      draw_at(out, rows, 1, bottom_left);
      // The top from the left, the bottom from the right; then the left side
      // downwards, the right side upwards.
      for (int k = 2; k < cols; ++k) {
        draw_at(out, 1, k, across);
        draw_at(out, rows, cols + 1 - k, across);
      }
      for (int k = 2; k < rows; ++k) {
        draw_at(out, k, 1, down);
        draw_at(out, rows + 1 - k, cols, down);
      }
      break;
  }
  // Frame::none has already returned, so the corner is drawn only to complete a frame.
  if (whole_window) draw_at(out, rows, cols, bottom_right);
}

}  // namespace talvenik
