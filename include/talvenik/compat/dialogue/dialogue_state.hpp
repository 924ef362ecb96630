// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/dialogue_state.hpp". New code includes <talvenik/dialogue_state.hpp>.
#pragma once

#include "talvenik/dialogue_state.hpp"
