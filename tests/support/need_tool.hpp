// A test that needs a tool beyond the toolchain skips where it is missing,
// naming its Debian package; with the environment variable CI set it fails
// instead, so that a green CI run means every check ran.
//   if (tool_missing(path, "faketime")) GTEST_SKIP() << "needs the package faketime";
#pragma once

#include <string_view>

namespace talvenik::test {

// Whether the tool found at `path` (empty: not found) is missing. With CI set
// a missing tool also records a failure naming the package.
bool tool_missing(std::string_view path, std::string_view package);

}  // namespace talvenik::test
