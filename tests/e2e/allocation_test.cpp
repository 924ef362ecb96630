// No allocation once a saver animates: the heap use of a run does not grow
// with its number of steps.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "saver_run.hpp"
#include "support/need_tool.hpp"

namespace talvenik::test {
namespace {

// "total heap usage: 1,234 allocs" from valgrind's summary of a run of the
// built program with `args` and then --steps, or -1.
long heap_allocs(const std::string& valgrind, const std::vector<std::string>& args, int steps) {
  ChildOptions options;
  options.timeout_seconds = 120;
  // The terminfo library's start-up allocations vary with the time it
  // looks; with COLORTERM the depth of colour needs no terminfo.
  options.env = {"COLORTERM=truecolor"};
  std::vector<std::string> argv = {valgrind, "--tool=memcheck"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--steps", std::to_string(steps)});
  ChildResult r = run_program(argv, options);
  EXPECT_EQ(r.exit_code, 0) << args[0] << ": " << r.err;
  std::smatch match;
  if (!std::regex_search(r.err, match, std::regex("total heap usage: ([0-9,]+) allocs"))) {
    ADD_FAILURE() << args[0] << ": no heap summary in\n" << r.err;
    return -1;
  }
  std::string digits = match[1];
  std::erase(digits, ',');
  return std::stol(digits);
}

void expect_same_count(const std::vector<std::string>& args) {
  std::string valgrind = find_tool("valgrind");
  if (tool_missing(valgrind, "valgrind")) GTEST_SKIP() << "needs the package valgrind";
  long few = heap_allocs(valgrind, args, 10);
  long many = heap_allocs(valgrind, args, 20000);
  EXPECT_GT(few, 0);
  EXPECT_EQ(few, many) << "it allocates while it animates";
}

class Allocations : public testing::TestWithParam<std::string> {};

TEST_P(Allocations, SameCountForFewAndManySteps) {
  expect_same_count({built_program("savers/" + GetParam()), "--seed", "5"});
}

// The saver's name becomes part of the test's name, so googletest needs it to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, Allocations, testing::ValuesIn(roster_savers()),
                         [](const auto& info) { return info.param; });

// The front door's own work while it animates (a theme's colours, the
// corner box over the walk, its clock going on over more than a second)
// allocates nothing either.
class FrontDoorAllocations : public testing::TestWithParam<std::string> {};

TEST_P(FrontDoorAllocations, SameCountForFewAndManySteps) {
  expect_same_count({built_program("front/talvenik"), "--seed", "5", "--rate", "10000",
                     "--color=always", "--theme", "pastel", "--clock=seconds", "--message",
                     "back at 3", GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrontDoorAllocations, testing::ValuesIn(one_of_each_kind()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace talvenik::test
