// What the terminal's unit (terminal.cpp) tells the layers above it inside
// the library, beyond talvenik/terminal.hpp. Not installed.
#pragma once

#include <string>
#include <string_view>

#include "console/output/color_map.hpp"
#include "console/output/output_filters.hpp"

namespace talvenik {

// What terminal_write takes out of the bytes now (terminal_strip_colors,
// terminal_modern), for the record layer: a record of nothing but such
// sequences is dropped whole, its carriage control with it (output.cpp).
Dropped terminal_dropped();

// What terminal_write would send for `bytes` (a prompt, for an editor to
// draw again): the sequences it drops dropped, the rest translated to the
// terminal's encoding. A sequence cut off at the end is dropped.
std::string terminal_bytes(std::string_view bytes);

// From the next write on, draws the eight colours of the savers in `palette`
// as a terminal of `depth` shows them (the front door's themes); the
// identity palette draws them as they are. Sequences dropped
// (terminal_strip_colors) stay dropped.
void terminal_map_colors(const Palette& palette, ColorDepth depth);

// Standard error is the terminal standard output is: a message there lands
// on the console's open line unless that line is ended first.
bool terminal_error_is_output();

}  // namespace talvenik
