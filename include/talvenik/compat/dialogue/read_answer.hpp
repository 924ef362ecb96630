// Kept for 1.0 compatibility: programs written against 1.0 include
// "dialogue/read_answer.hpp". New code includes <talvenik/read_answer.hpp>.
#pragma once

#include "talvenik/read_answer.hpp"
