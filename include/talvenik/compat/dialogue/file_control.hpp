// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/file_control.hpp". New code includes <talvenik/file_control.hpp>.
#pragma once

#include "talvenik/file_control.hpp"
