// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/stop.hpp". New code includes <talvenik/stop.hpp>.
#pragma once

#include "talvenik/stop.hpp"
