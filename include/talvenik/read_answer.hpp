// Every question of the library: the prompt forms by marker ("$|", "|", "$",
// "/", "!", none) and the answers that work at every prompt ("/" ends the
// program, "`" runs a command, "~" changes colours, "?" shows help).
#pragma once

#include <span>
#include <string_view>

namespace talvenik {

// Asks `prompt` and reads one line into `answer`, in capitals unless the
// prompt keeps the case; after "~", "?" or "`" the same question again.
void read_answer(std::string_view prompt, std::span<char> answer);
// The same for a file name: a typed character that code page 437 lacks
// cannot stand in one, so such an answer is refused with a message naming the
// character, and the question is asked again.
void read_file_name(std::string_view prompt, std::span<char> answer);
// The same, but a "~" answer comes back (true) instead of opening the colour
// menu: the menu's own question, so that a "~" there opens the menu once more
// without a call nested in it for every "~".
bool read_answer_or_tilde(std::string_view prompt, std::span<char> answer);
// Turns "a" to "z" into capitals; every other byte stays.
void upper_case(std::span<char> text);

}  // namespace talvenik
