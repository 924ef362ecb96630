// What the lock says on its way out when someone tried before the right
// password came, as desktop lockers do.
#pragma once

#include <string>

#include "console/output/clock.hpp"

namespace talvenik {

// "3 failed attempts since 14:03" (one: "attempt"), with a line end; empty
// when there were none.
std::string failed_attempts_text(int failures, const TimeOfDay& locked_at);

}  // namespace talvenik
