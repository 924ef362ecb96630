// What the lock's picture says in its corner, under the time: whose lock it
// is, and since when.
#pragma once

#include <string>
#include <string_view>

#include "console/output/clock.hpp"

namespace talvenik {

// "locked by alice since 14:03".
std::string locked_by_text(std::string_view user, const TimeOfDay& since);

}  // namespace talvenik
