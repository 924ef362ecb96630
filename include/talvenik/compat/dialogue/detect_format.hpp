// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/detect_format.hpp". New code includes <talvenik/detect_format.hpp>.
#pragma once

#include "talvenik/detect_format.hpp"
