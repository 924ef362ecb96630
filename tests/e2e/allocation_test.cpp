// No allocation once a saver animates: the heap use of a run does not grow
// with its number of steps.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "saver_run.hpp"
#include "support/need_tool.hpp"

namespace talvenik::test {
namespace {

// "total heap usage: 1,234 allocs" from valgrind's summary, or -1.
long heap_allocs(const std::string& valgrind, const std::string& program, int steps) {
  ChildOptions options;
  options.timeout_seconds = 120;
  ChildResult r = run_program({valgrind, "--tool=memcheck", built_program("savers/" + program),
                               "--seed", "5", "--steps", std::to_string(steps)},
                              options);
  EXPECT_EQ(r.exit_code, 0) << program << ": " << r.err;
  std::smatch match;
  if (!std::regex_search(r.err, match, std::regex("total heap usage: ([0-9,]+) allocs"))) {
    ADD_FAILURE() << program << ": no heap summary in\n" << r.err;
    return -1;
  }
  std::string digits = match[1];
  std::erase(digits, ',');
  return std::stol(digits);
}

class Allocations : public testing::TestWithParam<std::string> {};

TEST_P(Allocations, SameCountForFewAndManySteps) {
  std::string valgrind = find_tool("valgrind");
  if (tool_missing(valgrind, "valgrind")) GTEST_SKIP() << "needs the package valgrind";
  const std::string program = GetParam();
  long few = heap_allocs(valgrind, program, 10);
  long many = heap_allocs(valgrind, program, 20000);
  EXPECT_GT(few, 0) << program;
  EXPECT_EQ(few, many) << program << " allocates while it animates";
}

INSTANTIATE_TEST_SUITE_P(Programs, Allocations, testing::ValuesIn(roster_savers()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace talvenik::test
