#pragma once

namespace talvenik {

// Confirms the guessed format or lets the user pick one: C, M, I, A, T, 1, 2,
// V, -, "\" (close the file) or "|" (empty file).
void choose_format(int unit, char& code);

}  // namespace talvenik
