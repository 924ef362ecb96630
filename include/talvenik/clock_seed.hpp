// The time of day as a seed, HHMMSS, through the library's scratch unit 95.
#pragma once

#include <cstdint>
#include <span>

namespace talvenik {

// Sets `seed` to the time of day as the number HHMMSS (94114 if that fails),
// at every call; unit 95 and its scratch file are gone when it returns.
void clock_seed(std::int32_t& seed);
// Fills an 8-character text with "hh:mm:ss".
void clock_string(std::span<char> text);
// Leaves scratch unit 95 at the start of a file whose only record is `text`
// up to its trimmed length; sets `unit` to 95.
void string_to_unit(std::span<char> text, int& unit);

}  // namespace talvenik
