// The ways the dialogue ends a program: a "/" answer, the same at a prompt
// and in the colour menu, and a closing message. Not installed.
#pragma once

#include <string_view>

namespace talvenik {

// Clears the screen in the exit colours, then stops the program (status 0).
[[noreturn]] void exit_response();

// The closing message of a "/" prompt: `text` from column 20, then the exit
// colour when enabled and a bell, then the stop with `status`: 0 for the
// program's own message, 1 where the library ends it because the work could
// not be done ("Exit" after a missing file, a refused data file).
[[noreturn]] void closing_message(std::string_view text, int status);

}  // namespace talvenik
