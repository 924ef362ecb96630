// The pause for a command, which then runs with the program's own standard
// input and output before the program goes on.
#pragma once

namespace talvenik {

// "Pause - Please enter a blank line (to continue) or a DOS command.", then
// runs a typed line of two or more characters through COMSPEC "/c", or
// /bin/sh -c when COMSPEC is not set.
void pause_for_command();

}  // namespace talvenik
