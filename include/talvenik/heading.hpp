#pragma once

#include <string_view>

namespace talvenik {

// Clears the screen ("B"), writes empty lines ("|" first or second), a rule
// line ("Z") or the text centred, right ("R"), left ("L") or spaced ("D").
void write_heading(std::string_view text, std::string_view options);

}  // namespace talvenik
