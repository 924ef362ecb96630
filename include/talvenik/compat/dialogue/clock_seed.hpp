// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/clock_seed.hpp". New code includes <talvenik/clock_seed.hpp>.
#pragma once

#include "talvenik/clock_seed.hpp"
