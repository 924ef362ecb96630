// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/help.hpp". New code includes <talvenik/help.hpp>.
#pragma once

#include "talvenik/help.hpp"
