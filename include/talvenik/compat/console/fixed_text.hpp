// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/fixed_text.hpp". New code includes <talvenik/fixed_text.hpp>.
#pragma once

#include "talvenik/fixed_text.hpp"
