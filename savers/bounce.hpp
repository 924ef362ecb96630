// saver3's own walker: a field of dots in reverse video, then a walker that
// bounces off the screen's edges leaving spinner glyphs on random
// backgrounds. It shares only the generator and the seed prompt.
#pragma once

#include <array>

#include "savers/random.hpp"

namespace talvenik {

constexpr int bounce_last_row = 24;
constexpr int bounce_last_col = 80;

struct BounceState {
  Random* random = nullptr;
  int row = 12;  // 0..24: rows 0 and 1 land on the same screen row
  int col = 40;  // 0..80: likewise columns 0 and 1
  int spinner = 0;
  // "+" ESC "[rr;ccH" ESC "[4dm" and the spinner glyph.
  std::array<char, 15> record{};
};

// Clears the screen in reverse video and covers it with dots, column by
// column from the left, each column from the top (2025 records).
void bounce_start(BounceState& bounce, Random& random);
// One walk step: five draws, one record.
void bounce_step(BounceState& bounce);

// A step from one draw: -1 for R up to 0.25, 0 below 0.75, else +1.
constexpr int bounce_step_of(double r) {
  return nint_of((r - 0.5) * 2);
}
// The position after a step, reflected off 0 and `last`.
int bounce_move(int position, int step, int last);

}  // namespace talvenik
