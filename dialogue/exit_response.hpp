// The ending of a "/" answer, the same at a prompt and in the colour menu.
// Not installed.
#pragma once

namespace talvenik {

// Clears the screen in the exit colours, then stops the program.
[[noreturn]] void exit_response();

}  // namespace talvenik
