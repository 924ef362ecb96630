// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/pause.hpp". New code includes <talvenik/pause.hpp>.
#pragma once

#include "talvenik/pause.hpp"
