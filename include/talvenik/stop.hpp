// The two ways the run-time ends a program.
#pragma once

#include <string_view>

namespace talvenik {

// console_close, then `text` and CR LF on standard output, then exit status 0.
[[noreturn]] void stop_with(std::string_view text);

// Ends the program: "<program>: <what>" on stderr, exit status 1.
[[noreturn]] void runtime_error(std::string_view what);

}  // namespace talvenik
