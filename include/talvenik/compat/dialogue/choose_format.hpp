// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/choose_format.hpp". New code includes <talvenik/choose_format.hpp>.
#pragma once

#include "talvenik/choose_format.hpp"
