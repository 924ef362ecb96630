// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/keyboard_text.hpp". New code includes <talvenik/keyboard_text.hpp>.
#pragma once

#include "talvenik/keyboard_text.hpp"
