/*
 * Turns a missing tool into a skip or, under CI, a failure; ADD_FAILURE does not leave the
 * function, so the answer is true either way.
 */
#include "support/need_tool.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace talvenik::test {

bool tool_missing(std::string_view path, std::string_view package) {
  if (!path.empty()) return false;
  if (std::getenv("CI") != nullptr)
    ADD_FAILURE() << "needs the package " << package
                  << ", and CI is set: failing instead of skipping";
  return true;
}

}  // namespace talvenik::test
