// How the library ends the program, in one replaceable place.
#pragma once

namespace talvenik {

// A routine that ends the program with an exit status. It must not return:
// a test's own one throws, so that the test sees the end and goes on.
using ProgramEnd = void (*)(int status);

// Every end the library makes goes through `end` from now on; nullptr puts
// back the default, std::exit(status).
void program_end_use(ProgramEnd end);

// Ends the program with `status` through the routine in use: 0 when the user
// or the program itself ended it, 1 when the work could not be done.
[[noreturn]] void end_program(int status);

}  // namespace talvenik
