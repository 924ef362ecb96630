// How many colours the terminal shows, as the environment and the terminal's
// terminfo entry tell.
#pragma once

#include "console/output/color_map.hpp"

namespace talvenik {

// From COLORTERM and the terminfo entry of TERM; the 16 colours when
// neither says more (no TERM, or one terminfo does not know).
ColorDepth terminal_color_depth();

}  // namespace talvenik
