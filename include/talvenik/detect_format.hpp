#pragma once

namespace talvenik {

// Guesses the format code of an input file from its first lines: C, T, M, I,
// or a blank. Ends the program for a file in EMBR5 format.
void detect_format(int unit, char& code);

}  // namespace talvenik
