// The version of the dialogue library a program runs with.
#pragma once

#include <string_view>

namespace talvenik {

// The library's version, such as "1.2.0", from the library itself: a program
// built against other headers sees which shared library it runs with.
std::string_view dialogue_version();

}  // namespace talvenik
