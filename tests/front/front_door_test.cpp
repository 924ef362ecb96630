#include "front/front_door.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_run.hpp"

namespace talvenik {
namespace {

// The front door's main over pipes, with `args` (args[0] its name).
test::ChildResult run_front_with(std::vector<std::string> args, int closed) {
  test::ChildOptions options;
  options.timeout_seconds = 20;
  return test::run_child(
      [&] {
        close(closed);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int status = run_front(static_cast<int>(args.size()), argv.data(),
                                     [](const Options&) { return 2; });  // no --lock here
        return (fcntl(closed, F_GETFL) & O_ACCMODE) == O_RDONLY ? status : 7;
      },
      options);
}

// Started with 0, 1 or 2 closed, the front door has /dev/null there, read
// only: no file it opens takes the number, and a write to a closed standard
// output still fails.
TEST(FrontDoor, AClosedStandardStreamIsOpenedOnDevNull) {
  for (int closed : {0, 1, 2}) {
    SCOPED_TRACE(closed);
    test::ChildResult result = run_front_with(
        {"talvenik", "--seed", "1", "--steps", "1", "--color=never", "saver1"}, closed);
    EXPECT_EQ(result.exit_code, closed == 1 ? 1 : 0);
    if (closed == 1) {
      EXPECT_EQ(result.err.substr(0, 40), "talvenik: cannot write to standard outpu");
    }
  }
}

}  // namespace
}  // namespace talvenik
