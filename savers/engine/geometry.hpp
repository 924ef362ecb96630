// The grid a saver draws on: the screen's rows and columns, numbered from 1.
#pragma once

namespace talvenik {

// Any size from 2 x 2 up to the largest the engine's fixed grid holds.
struct Geometry {
  int rows = 25;
  int cols = 80;
};

constexpr int max_rows = 255;
constexpr int max_cols = 255;

}  // namespace talvenik
