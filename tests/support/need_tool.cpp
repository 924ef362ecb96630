/*
 * Both checks meet in one function, which reports the lack and leaves the skipping to the caller.
 */
#include "support/need_tool.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace talvenik::test {

bool lacking(bool have, std::string_view what) {
  if (have) return false;
  // Any value counts, even an empty one.
  if (std::getenv("CI") != nullptr)
    ADD_FAILURE() << "needs " << what << ", and CI is set: failing instead of skipping";
  return true;
}

bool tool_missing(std::string_view path, std::string_view package) {
  return lacking(!path.empty(), "the package " + std::string(package));
}

}  // namespace talvenik::test
