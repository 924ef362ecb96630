// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/arguments.hpp". New code includes <talvenik/arguments.hpp>.
#pragma once

#include "talvenik/arguments.hpp"
