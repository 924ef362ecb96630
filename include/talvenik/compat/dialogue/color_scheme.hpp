// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/color_scheme.hpp". New code includes <talvenik/color_scheme.hpp>.
#pragma once

#include "talvenik/color_scheme.hpp"
