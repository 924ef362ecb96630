// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/number_format.hpp". New code includes <talvenik/number_format.hpp>.
#pragma once

#include "talvenik/number_format.hpp"
