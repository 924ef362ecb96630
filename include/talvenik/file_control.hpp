// The library's one routine for files: unit commands (">R", ">C", ">D"),
// scratch and named opens ("*S", "*O", "*N", "*A", "*D", "*L", "*F"), the
// same with the name asked from the user ("?" and a letter, then a
// description), and path-prefix codes.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "talvenik/dialogue_state.hpp"

namespace talvenik {

// Runs `code` on `unit`: opens, asks for a name, rewinds or closes (see above).
void file_control(int unit, std::span<char> name, int record_length, std::string_view code);

// The format code kept for `unit` (set by the format step of an "O" or "A"
// open), or NUL for a unit outside unit_format_codes.
char unit_format_code(int unit);

// Shared settings of the library, for the programs that link it. They start
// as zero bytes and live for the whole run; the entry for unit u is
// unit_format_codes[u - unit_base - 1].
inline std::array<char, 76>& unit_format_codes = dialogue_state.files.unit_format_codes;
// Subtracted from a unit number to find its entry.
inline int& unit_base = dialogue_state.files.unit_base;
// The first unit opened under a path prefix whose name holds ".OUT".
inline int& first_out_unit = dialogue_state.files.first_out_unit;
// "P": a new file that cannot be created may be overwritten, after a question.
inline char& overwrite_mode = dialogue_state.files.overwrite_mode;

}  // namespace talvenik
