// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/screen_state.hpp". New code includes <talvenik/screen_state.hpp>.
#pragma once

#include "talvenik/screen_state.hpp"
