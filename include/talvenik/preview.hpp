#pragma once

#include <span>

#include "talvenik/dialogue_state.hpp"

namespace talvenik {

// Shows up to `count` first lines of the unit's file under a column ruler;
// gives the number of lines shown, and leaves it in preview_count.
int preview_file(int unit, int count);

// The number of lines the last preview_file showed (0 for an empty file),
// kept until the next call: choose_format's preview sets it too.
inline int& preview_count = dialogue_state.preview_count;

// Reads the next line of an input data file into `line`: false at end of
// file; any other failure ends the program with a run-time error.
bool read_data_line(int unit, std::span<char> line);

}  // namespace talvenik
