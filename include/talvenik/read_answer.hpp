// Every question of the library: the prompt forms by marker ("$|", "|", "$",
// "/", "!", none) and the answers that work at every prompt ("/" ends the
// program, "`" runs a command, "~" changes colours, "?" shows help).
#pragma once

#include <span>
#include <string_view>

namespace talvenik {

void read_answer(std::string_view prompt, std::span<char> answer);
// The same, but a "~" answer comes back (true) instead of opening the colour
// menu: the menu's own question, so that a "~" there opens the menu once more
// without a call nested in it for every "~".
bool read_answer_or_tilde(std::string_view prompt, std::span<char> answer);
void upper_case(std::span<char> text);

}  // namespace talvenik
