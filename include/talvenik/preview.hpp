#pragma once

#include <span>

namespace talvenik {

// Shows up to `count` first lines of the unit's file under a column ruler;
// gives the number of lines shown.
int preview_file(int unit, int count);

// Reads the next line of an input data file into `line`: false at end of
// file; any other failure ends the program with a run-time error.
bool read_data_line(int unit, std::span<char> line);

}  // namespace talvenik
