// The random-walk engine of the savers: one walker over a grid that mirrors
// the 25 x 80 screen, the per-program rules as data (SaverParams), and the
// double-line frame.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "savers/random.hpp"

namespace talvenik {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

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
  int colour_period;
  Frame frame;
  LastCellMode last_cell_mode;
  int trail_length;
};

extern const SaverParams saver1_params;
extern const SaverParams saver2_params;
extern const SaverParams saver4_params;
extern const SaverParams shadewalk_params;
extern const SaverParams fillwalk_params;

constexpr int max_trail_length = 2400;

using CellRecord = std::array<char, 9>;  // ESC "[rr;ccH" and the glyph

struct EngineState {
  const SaverParams* params = nullptr;
  Random* random = nullptr;
  std::array<std::array<std::uint8_t, screen_cols + 1>, screen_rows + 1>
      grid{};  // [row][col], 1-based
  int row = 0;
  int col = 0;
  int direction = 1;
  int colour = 32;
  int step_counter = 0;
  std::array<std::pair<std::uint8_t, std::uint8_t>, max_trail_length + 1>
      trail{};  // slots 1..trail_length
  int trail_index = 0;
  CellRecord cell_record{};  // the cell being drawn, out of the step's frame
};

// Sets the state of a new run and draws the start position (row, then column).
void engine_start(EngineState& engine, const SaverParams& params, Random& random);
// One step: move, recompute the cell, colour cycle, draw, store, trail.
void engine_step(EngineState& engine);

void draw_frame(Frame frame);

// One write with the stay marker: the cursor to (row, col), then the glyph.
void draw_at(int row, int col, char glyph);

// The rules on their own, for any draw R.
std::pair<int, int> start_position(StartRule rule, double r_row, double r_col);
int step_of(StepRule rule, double r);
// The value of the walker's cell under the update rule; may turn the direction.
int new_value(EngineState& engine);

}  // namespace talvenik
