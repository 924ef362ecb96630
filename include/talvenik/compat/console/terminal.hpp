// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/terminal.hpp". New code includes <talvenik/terminal.hpp>.
#pragma once

#include "talvenik/terminal.hpp"
