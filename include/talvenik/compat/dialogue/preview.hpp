// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/preview.hpp". New code includes <talvenik/preview.hpp>.
#pragma once

#include "talvenik/preview.hpp"
