// --fit: the grid takes the window's size, up to the engine's largest, and a
// window too small for a picture gets a line that says so.
#pragma once

#include "savers/options.hpp"
#include "savers/saver_start.hpp"

namespace talvenik {

// The smallest window --fit draws in; below it a message says so.
constexpr Geometry smallest_fit = {10, 20};

// The grid of `run` from the window's size now, from its top left, frames
// included; the clean exit's row follows the window.
void fit_to_window(SaverRun& run, const Options& options);

// Smaller than the smallest grid a picture is drawn in.
bool too_small(Geometry geometry);

// On a clean screen, the longest of the messages that fits the width: the
// size needed on a line of its own where it does not fit beside.
void show_too_small(Console& out, Geometry geometry);

}  // namespace talvenik
