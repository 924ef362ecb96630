/*
 * Joins a name and a time of day into one line.
 */
#include "lock/locked_by.hpp"

#include "talvenik/number_format.hpp"

namespace talvenik {

std::string locked_by_text(std::string_view user, const TimeOfDay& since) {
  // Hour and minute are padded alike: 9 and 5 give "09:05".
  return "locked by " + std::string(user) + " since " + std::string(format_int(since.hour, 2, 2)) +
         ":" + std::string(format_int(since.minute, 2, 2));
}

}  // namespace talvenik
