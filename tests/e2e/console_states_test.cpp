// Standard input piped while standard output is a terminal (`echo 5 | saver1`
// at a shell): with either side redirected the console keeps two states, so
// every byte is what the same run over pipes writes, and not what it writes
// when the terminal is both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver_run.hpp"

namespace talvenik::test {
namespace {

ChildResult run_via(const std::string& saver, Via via, const std::string& input) {
  ChildOptions options;
  options.via = via;
  options.input = input;
  return run_saver(saver, {"--steps", "200"}, options);
}

TEST(PipedInputToATerminal, SameBytesAsOverPipes) {
  for (const std::string& saver : typed_savers()) {
    for (std::string input : {"5\n", "x\n5\n"}) {
      ChildResult piped = run_via(saver, Via::piped_input, input);
      ChildResult pipes = run_via(saver, Via::pipes, input);
      ChildResult terminal = run_via(saver, Via::pty, input);
      ASSERT_EQ(piped.exit_code, 0) << saver;
      EXPECT_EQ(piped.out, pipes.out) << saver << " " << input;
      // The terminal's own run reads on the same console and so differs.
      EXPECT_NE(piped.out, terminal.out) << saver << " " << input;
    }
  }
}

TEST(PipedInputToATerminal, EndOfInputIsFinal) {
  ChildResult r = run_via("saver1", Via::piped_input, "");
  EXPECT_EQ(r.exit_code, 1);
  // Standard error goes to the same terminal, after the screen.
  EXPECT_EQ(to_cp437(r.out), start_up_screen(saver_program("saver1")) + "\r\n" +
                                 "saver1: end of input at the seed prompt\n");
}

}  // namespace
}  // namespace talvenik::test
