// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/program_name.hpp". New code includes <talvenik/program_name.hpp>.
#pragma once

#include "talvenik/program_name.hpp"
