/*
 * Turns a failure count and a clock time into one short phrase.
 */
#include "lock/failed_attempts.hpp"

#include "talvenik/number_format.hpp"

namespace talvenik {

std::string failed_attempts_text(int failures, const TimeOfDay& locked_at) {
  if (failures <= 0) return "";
  // At least two digits each, so 9:05 reads "09:05", not " 9: 5".
  return std::to_string(failures) + (failures == 1 ? " failed attempt" : " failed attempts") +
         " since " + std::string(format_int(locked_at.hour, 2, 2)) + ":" +
         std::string(format_int(locked_at.minute, 2, 2));
}

}  // namespace talvenik
