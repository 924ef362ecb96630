// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/output.hpp". New code includes <talvenik/output.hpp>.
#pragma once

#include "talvenik/output.hpp"
