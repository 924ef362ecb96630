// The library's one routine for files: unit commands (">R", ">C", ">D"),
// scratch and named opens ("*S", "*O", "*N", "*A", "*D", "*L", "*F"), the
// same with the name asked from the user ("?" and a letter, then a
// description), and path-prefix codes.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace talvenik {

void file_control(int unit, std::span<char> name, int record_length, std::string_view code);

// Shared settings of the library, for the programs that link it. They start
// as zero bytes and live for the whole run.
extern std::array<char, 76>
    unit_format_codes;  // entry for unit u: unit_format_codes[u - unit_base - 1]
extern int unit_base;
extern int first_out_unit;
extern char overwrite_mode;

}  // namespace talvenik
