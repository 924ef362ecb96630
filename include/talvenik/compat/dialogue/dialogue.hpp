// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/dialogue.hpp". New code includes <talvenik/dialogue.hpp>.
#pragma once

#include "talvenik/dialogue.hpp"
// 1.0's umbrella also declared runtime_error.
#include "../console/stop.hpp"
