// What a saver draws as the front door draws it (the whole window, no
// title), caught in memory, for the tests of what the front door puts
// over it.
#pragma once

#include <string>
#include <vector>

#include "savers/engine/programs.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik::test {

// The saver's start and `steps` steps at seed 5 on a grid of that size,
// each write of the console one piece.
std::vector<std::string> saver_picture(const SaverProgram& saver, int steps, Geometry geometry);

// A screen that the front door's terminal would be: auto-wrap off.
ScreenModel front_terminal(Geometry geometry);

// What `screen` shows in the cell, for comparing two screens.
std::string cell_text(const ScreenModel& screen, int row, int col);

}  // namespace talvenik::test
