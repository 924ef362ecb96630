// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/color_menu.hpp". New code includes <talvenik/color_menu.hpp>.
#pragma once

#include "talvenik/color_menu.hpp"
