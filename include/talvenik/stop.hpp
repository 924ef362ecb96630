// The two ways the run-time ends a program, both through end_program
// (program_end.hpp).
#pragma once

#include <string_view>

namespace talvenik {

// console_close, then `text` and CR LF on standard output, then exit status 0.
[[noreturn]] void stop_with(std::string_view text);
// The same with the exit status `status`.
[[noreturn]] void stop_with(std::string_view text, int status);

// The run-time error: "<program>: <what>" on standard error, exit status 1.
// (Not "runtime_error", which would clash with std::runtime_error in a
// program that uses both namespaces.)
[[noreturn]] void stop_with_error(std::string_view what);

}  // namespace talvenik
