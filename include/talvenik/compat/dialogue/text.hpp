// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/text.hpp". New code includes <talvenik/text.hpp>.
#pragma once

#include "talvenik/text.hpp"
