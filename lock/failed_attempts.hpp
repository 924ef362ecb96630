// What the lock tells when someone tried before the right password came, as
// desktop lockers do: in the box as soon as it comes up, and on the way out.
#pragma once

#include <string>

#include "console/output/clock.hpp"

namespace talvenik {

// "3 failed attempts since 14:03" (one: "attempt"); empty when there were
// none.
std::string failed_attempts_text(int failures, const TimeOfDay& locked_at);

}  // namespace talvenik
