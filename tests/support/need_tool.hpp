// A test that needs a tool beyond the toolchain skips where it is missing,
// naming its Debian package; with the environment variable CI set it fails
// instead, so that a green CI run means every check ran. Whatever else a
// test may lack (root, a mount namespace) follows the same rule.
//   if (tool_missing(path, "faketime")) GTEST_SKIP() << "needs the package faketime";
//   if (lacking(getuid() == 0, "root")) GTEST_SKIP() << "needs root";
#pragma once

#include <string_view>

namespace talvenik::test {

// Whether the test lacks what it needs (`what`, said in the failure), that
// is whether it does not `have` it. With CI set a lack also records a
// failure.
bool lacking(bool have, std::string_view what);

// Whether the tool found at `path` (empty: not found) is missing: lacking
// the Debian package that has it.
bool tool_missing(std::string_view path, std::string_view package);

}  // namespace talvenik::test
