// What terminal_write takes out of the bytes for the terminal now, for the
// record layer: a record made of nothing but such sequences is dropped
// whole, its carriage control with it (output.cpp). Not installed.
#pragma once

#include "console/output/output_filters.hpp"

namespace talvenik {

// Set by terminal_strip_colors and terminal_modern (terminal.cpp).
Dropped terminal_dropped();

}  // namespace talvenik
