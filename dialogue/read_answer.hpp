// Every question of the library: the prompt forms by marker ("$|", "|", "$",
// "/", "!", none) and the answers that work at every prompt ("/" ends the
// program, "`" runs a command, "~" changes colours, "?" shows help).
#pragma once

#include <span>
#include <string_view>

namespace talvenik {

void read_answer(std::string_view prompt, std::span<char> answer);
void upper_case(std::span<char> text);

}  // namespace talvenik
