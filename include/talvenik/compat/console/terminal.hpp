// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/terminal.hpp". New code includes <talvenik/terminal.hpp>.
#pragma once

#include "talvenik/terminal.hpp"

namespace talvenik {

// 1.0's name of terminal_strip_colors, kept so that 1.0 programs build and
// link; the library spells colour "color" in every other name.
void terminal_strip_colours(bool strip);

}  // namespace talvenik
