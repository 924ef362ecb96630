// The random-walk engine of the savers: one walker over a grid that mirrors
// the screen cell for cell, the per-program rules as data (SaverParams), and
// the double-line frame. It draws into the console it is handed and reaches
// no global state.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "savers/engine/geometry.hpp"
#include "savers/engine/random.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

enum class StartRule { uniform, centre };
enum class StepRule { thirds, rounded };
enum class UpdateRule { diffusion, cycle };
enum class Frame { none, corners_first, edges_first };
enum class LastCellMode { skip_draw, skip_step };

struct SaverParams {
  StartRule start_rule;
  StepRule step_rule;
  UpdateRule update_rule;
  int max_value;
  std::string_view glyphs;  // byte for value 1, 2, ... max_value
  int color_period;
  Frame frame;
  LastCellMode last_cell_mode;
  int trail_length;
};

constexpr int max_trail_length = 2400;

struct EngineState {
  const SaverParams* params = nullptr;
  Random* random = nullptr;
  Geometry geometry;
  // [row][col], 1-based; the largest grid, so that no size allocates.
  std::array<std::array<std::uint8_t, max_cols + 1>, max_rows + 1> grid{};
  int row = 0;
  int col = 0;
  int direction = 1;
  int color = 32;
  int step_counter = 0;
  std::array<std::pair<std::uint8_t, std::uint8_t>, max_trail_length + 1>
      trail{};  // slots 1..trail_length
  int trail_index = 0;
  // The front door's: the last cell drawn too, and a trail that starts empty.
  bool whole_window = false;
  // The step's records are built here, not on its stack, so that its last
  // write can be its last call: no frame of the step stays open under the
  // system call (each costs a mispredicted return after it).
  Field<32> record;
};

// Sets the state of a new run on a grid of `geometry` and draws the start
// position (row, then column). `whole_window`: the walker draws in the last
// cell too (the terminal's auto-wrap is off), and the trail blanks only cells
// it has drawn; the walk and its random numbers are the same.
void engine_start(EngineState& engine, const SaverParams& params, Random& random,
                  Geometry geometry = {}, bool whole_window = false);
// One step into `out`: move, new value, colour cycle, draw, store, trail.
void engine_step(EngineState& engine, Console& out);

// The frame around the grid, without its last cell unless `whole_window`.
void draw_frame(Console& out, Frame frame, Geometry geometry = {}, bool whole_window = false);

// One write with the stay marker: the cursor to (row, col), then the glyph,
// built in `record`.
inline void draw_at(Console& out, Field<32>& record, int row, int col, char glyph) {
  char* end = put_cursor_to(record.bytes.data(), row, col);
  *end++ = glyph;
  record.size = static_cast<std::size_t>(end - record.bytes.data());
  out.write(record.view(), Stay::open);
}
inline void draw_at(Console& out, int row, int col, char glyph) {
  Field<32> record;
  draw_at(out, record, row, col, glyph);
}

// The rules on their own, for any draw R.
std::pair<int, int> start_position(StartRule rule, double r_row, double r_col,
                                   Geometry geometry = {});
int step_of(StepRule rule, double r);
// The value of the walker's cell under the update rule; may turn the direction.
int new_value(EngineState& engine);

}  // namespace talvenik
