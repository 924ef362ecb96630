// Stand-in until the window-size module lands: the agreed interface.
#pragma once

#include "savers/geometry.hpp"

namespace talvenik {

Geometry window_geometry();
void watch_window_size();
bool window_resized();

}  // namespace talvenik
