// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/heading.hpp". New code includes <talvenik/heading.hpp>.
#pragma once

#include "talvenik/heading.hpp"
