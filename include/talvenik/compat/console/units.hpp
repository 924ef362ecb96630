// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/units.hpp". New code includes <talvenik/units.hpp>.
#pragma once

#include "talvenik/units.hpp"
