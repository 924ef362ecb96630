// The program's name, as messages on stderr give it.
#pragma once

#include <string_view>

namespace talvenik {

// Set once from argv[0], its last part, with any control byte shown as "_";
// "talvenik" until then.
void set_program_name(std::string_view argv0);
// The name messages give.
std::string_view program_name();

}  // namespace talvenik
