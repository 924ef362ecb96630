// The front door's colour themes at the terminal's edge: what terminal_write
// (terminal.cpp) does to the colours before the bytes go out. Not installed.
#pragma once

#include "console/output/color_map.hpp"

namespace talvenik {

// From the next write on, draws the eight colours of the savers in `palette`
// as a terminal of `depth` shows them; the identity palette draws them as
// they are. Colours dropped (terminal_strip_colors) stay dropped.
void terminal_map_colors(const Palette& palette, ColorDepth depth);

}  // namespace talvenik
