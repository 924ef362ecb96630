// Why the last read of a unit failed, for a message of the library's own
// that names the file itself. Not installed.
#pragma once

#include <string>

namespace talvenik {

// The reason alone ("a line is longer than the record length 65530",
// "Input/output error") of the last unit_read_line that failed; empty
// before any did (units.cpp).
std::string unit_read_failure();

}  // namespace talvenik
