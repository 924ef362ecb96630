// The library's helpers on fixed-length text (std::span<char>, see
// console/fixed_text.hpp).
#pragma once

#include <span>

namespace talvenik {

// Position of the last character that is neither blank nor NUL, 0 if none.
// Trailing Ctrl-Z characters met on the way are turned into blanks.
int trimmed_length(std::span<char> text);

// Makes every character a blank.
void blank_fill(std::span<char> text);

// Mode "L" packs out blanks, NULs and tabs to the left; "R" right-aligns the
// qualifying characters in an 8-position field; any other mode turns the
// visible part into "_".
void pack_text(std::span<char> text, char mode);

}  // namespace talvenik
