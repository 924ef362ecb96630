// saver3's own walker: a field of dots in reverse video, then a walker that
// bounces off the screen's edges leaving spinner glyphs on random
// backgrounds. It shares only the generator and the seed prompt, and draws
// into the console it is handed.
#pragma once

#include "savers/engine/geometry.hpp"
#include "savers/engine/random.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

// Rows 0 and 1 land on the same screen row, and likewise columns 0 and 1;
// the last row is never reached.
struct BounceState {
  Random* random = nullptr;
  int last_row = 24;  // rows - 1
  int last_col = 80;  // cols
  int row = 12;       // from the middle
  int col = 40;
  int spinner = 0;
  // The step's record, here for the reason EngineState gives.
  Field<40> record;
};

// Clears the screen in reverse video and covers it with dots, column by
// column from the left, each column from the top (2025 records on 25 x 80),
// all but the last row. `whole_window`: the last row too, its dots from a
// copy of the generator, so that the walk takes the same numbers.
void bounce_start(BounceState& bounce, Random& random, Console& out, Geometry geometry = {},
                  bool whole_window = false);
// One walk step: five draws, one record.
void bounce_step(BounceState& bounce, Console& out);

// A step from one draw: -1 for R up to 0.25, 0 below 0.75, else +1.
constexpr int bounce_step_of(double r) {
  return nint_of((r - 0.5) * 2);
}
// The position after a step, reflected off 0 and `last`.
int bounce_move(int position, int step, int last);

}  // namespace talvenik
