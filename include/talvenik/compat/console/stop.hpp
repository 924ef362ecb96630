// Kept for 1.0 compatibility: programs written against 1.0 include
// "console/stop.hpp". New code includes <talvenik/stop.hpp>.
#pragma once

#include "talvenik/stop.hpp"

namespace talvenik {

// 1.0's name of stop_with_error, kept so that 1.0 programs build and link.
// Only this header declares it: beside `using namespace std;` the name is
// ambiguous with std::runtime_error, which is why stop_with_error replaced it.
[[noreturn]] void runtime_error(std::string_view what);

}  // namespace talvenik
