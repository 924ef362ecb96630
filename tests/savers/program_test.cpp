/*
 * Runs whole saver programs in child processes and checks their output bytes, error text and exit
 * status. Each main calls run_saver with one program record, and run_main hands it arguments and
 * input. expected_run makes the bytes to compare with by driving saver_start and saver_step
 * directly on a captured console. The later tests cover the encoding, refused options, input that
 * ends early, closed standard streams and a last write that fails.
 */
#include "savers/program.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <string>
#include <vector>

#include "console/output/cp437.hpp"
#include "console/output/sys.hpp"
#include "savers/saver_start.hpp"
#include "support/captured_console.hpp"
#include "support/child_run.hpp"
#include "talvenik/version.hpp"

namespace talvenik {
namespace {

using test::CapturedConsole;
using test::Opening;

// The same record goes to run_saver in the child and to saver_start in the test, so both sides of
// a byte comparison describe one program.
const SaverProgram& saver1 = *find_saver("saver1");
const SaverProgram& saver2 = *find_saver("saver2");
const SaverProgram& saver3 = *find_saver("saver3");
const SaverProgram& shadewalk = *find_saver("shadewalk");

int clock_calls = 0;
void clock_at_140733(std::int32_t& seed) {
  ++clock_calls;
  seed = 140733;
}

using Main = std::function<int(int, char**)>;

// args is taken by value because argv needs writable characters, and this copy lives until the
// child has ended. The timeout bounds a saver that would otherwise run on.
test::ChildResult run_main(const Main& main, std::vector<std::string> args,
                           std::string input = "") {
  test::ChildOptions options;
  options.input = std::move(input);
  options.timeout_seconds = 20;
  return test::run_child(
      [&] {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // C requires argv[argc] to be null; args.size() leaves this entry out of argc.
        argv.push_back(nullptr);
        return main(static_cast<int>(args.size()), argv.data());
      },
      options);
}

const Main saver1_main = [](int argc, char** argv) { return run_saver(argc, argv, saver1); };
const Main saver2_main = [](int argc, char** argv) { return run_saver(argc, argv, saver2); };
const Main saver3_main = [](int argc, char** argv) { return run_saver(argc, argv, saver3); };
// With the clock fixed, a run without --seed is repeatable and can be compared byte for byte.
const Main shadewalk_main = [](int argc, char** argv) {
  return run_saver(argc, argv, shadewalk, clock_at_140733);
};

// The bytes of a run over pipes, made here with a console of separate states.
template <typename Start, typename Step>
std::string expected_run(Start start, Step step, int steps) {
  CapturedConsole captured(Opening::fresh, false);
  start(captured.console());
  for (int i = 0; i < steps; ++i) step(captured.console());
  // Closing comes before the bytes are read, so whatever it writes is part of the expected run.
  captured.console().close();
  return captured.bytes();
}

TEST(ProgramRun, StepsSeedAndRateGiveTheSameBytes) {
  SaverRun run;
  std::string saver1_7 = expected_run([&](Console& out) { saver_start(saver1, run, out, 7); },
                                      [&](Console& out) { saver_step(saver1, run, out); }, 7);
  std::string saver3_4 = expected_run([&](Console& out) { saver_start(saver3, run, out, 9); },
                                      [&](Console& out) { saver_step(saver3, run, out); }, 4);
  std::string shadewalk_50 = expected_run(
      [&](Console& out) { saver_start(shadewalk, run, out, std::nullopt, clock_at_140733); },
      [&](Console& out) { saver_step(shadewalk, run, out); }, 50);
  struct Case {
    const Main* main;
    std::vector<std::string> args;
    std::string input;
    const std::string* out;
  };
  // The seed may come from --seed or the prompt, and --steps may be one word or two, without
  // changing a byte; nor does --rate. The row that first answers "x" has no expected bytes, hence
  // the null pointer. One shadewalk row gets 140733 from the clock and the other from its option,
  // and both must match the same run.
  const Case cases[] = {
      {&saver1_main, {"saver1", "--cp437", "--seed", "7", "--steps", "7"}, "", &saver1_7},
      {&saver1_main, {"saver1", "--cp437", "--steps", "7"}, "7\n", &saver1_7},
      {&saver1_main, {"saver1", "--cp437", "--steps", "7"}, "x\n7\n", nullptr},
      {&saver1_main, {"saver1", "--cp437", "--steps=7", "--rate", "1000"}, "7\n", &saver1_7},
      {&saver3_main, {"saver3", "--cp437", "--seed=9", "--steps", "4"}, "", &saver3_4},
      {&shadewalk_main, {"shadewalk", "--cp437", "--steps", "50"}, "", &shadewalk_50},
      {&shadewalk_main,
       {"shadewalk", "--cp437", "--steps", "50", "--seed", "140733"},
       "",
       &shadewalk_50},
  };
  for (const Case& c : cases) {
    clock_calls = 0;
    test::ChildResult result = run_main(*c.main, c.args, c.input);
    EXPECT_EQ(result.exit_code, 0) << c.args.size() << c.input;
    EXPECT_EQ(result.err, "");
    if (c.out) {
      EXPECT_EQ(result.out, *c.out) << c.args.size() << c.input;
    }
    // This holds for the row without expected bytes too: the run must leave the output at the
    // start of a new line.
    EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
  }
}

TEST(ProgramRun, Utf8ByDefault) {
  std::vector<std::string> args = {"saver2", "--seed", "3", "--steps", "40"};
  test::ChildResult utf8 = run_main(saver2_main, args);
  args.push_back("--cp437");
  test::ChildResult cp437 = run_main(saver2_main, args);
  std::string translated;
  // One CP437 byte can grow to three: 0xC9 becomes E2 95 94, the sequence looked for below.
  append_utf8(translated, cp437.out);
  // If the run held nothing but ASCII, the two outputs would be equal and the translation check
  // would prove nothing.
  EXPECT_NE(utf8.out, cp437.out);
  EXPECT_EQ(utf8.out, translated);
  EXPECT_NE(utf8.out.find("\xE2\x95\x94"), std::string::npos);  // the banner's first corner
}

// Status 2 goes with a refused command line, 1 with a run that fails after it has begun, and 0
// with success, help and version included.
TEST(ProgramRun, ExitStatusesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out_start;
    std::string err_start;
  };
  // Zero is refused as a rate but accepted as a step count. The seed is asked for even with no
  // steps to run: "abc" is not taken as an answer, so the input then ends at the prompt, by which
  // time the screen's first bytes are already out.
  const Case cases[] = {
      {{"saver1", "--help"},
       "",
       0,
       "Usage: saver1 [OPTION]...\nSingle and double line box pieces",
       ""},
      {{"saver1", "--version"},
       "",
       0,
       "saver1 (talvenik) " + std::string(talvenik_version) + "\n",
       ""},
      {{"saver1", "--bogus"}, "", 2, "", "saver1: unknown option '--bogus'\nUsage: saver1 "},
      {{"saver1", "stray"}, "", 2, "", "saver1: unexpected argument 'stray'\nUsage: saver1 "},
      {{"saver1", "--steps", "-3"}, "", 2, "", "saver1: bad value '-3' for --steps"},
      {{"saver1", "--rate", "0"}, "", 2, "", "saver1: bad value '0' for --rate"},
      {{"saver1"}, "", 1, "\x1b[0;1;32;40m", "saver1: end of input at the seed prompt\n"},
      {{"saver1", "--steps", "0"},
       "abc\n",
       1,
       "\x1b[0;1;32;40m",
       "saver1: end of input at the seed prompt\n"},
      {{"saver1", "--steps", "0"}, "12\n", 0, "\x1b[0;1;32;40m", ""},
  };
  for (const Case& c : cases) {
    test::ChildResult result = run_main(saver1_main, c.args, c.input);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, c.status) << c.args.back();
    EXPECT_EQ(result.out.substr(0, c.out_start.size()), c.out_start) << c.args.back();
    EXPECT_EQ(result.err.substr(0, c.err_start.size()), c.err_start) << c.args.back();
    // An empty prefix matches any output, so a stream expected to stay silent needs a check of its
    // own.
    if (c.out_start.empty()) {
      EXPECT_EQ(result.out, "") << c.args.back();
    }
    if (c.err_start.empty()) {
      EXPECT_EQ(result.err, "") << c.args.back();
    }
  }
}

// Started with 0, 1 or 2 closed, a saver has /dev/null there, read only: no
// file it opens takes the number, and a write to a closed standard output
// still fails.
TEST(ProgramRun, AClosedStandardStreamIsOpenedOnDevNull) {
  for (int closed : {0, 1, 2}) {
    SCOPED_TRACE(closed);
    test::ChildResult result = run_main(
        [&](int argc, char** argv) {
          close(closed);
          const int status = saver1_main(argc, argv);
          // If the descriptor were still closed, fcntl would return -1, whose access bits differ
          // from O_RDONLY, and the child would end with 7, a status expected in none of these
          // tests.
          return (fcntl(closed, F_GETFL) & O_ACCMODE) == O_RDONLY ? status : 7;
        },
        {"saver1", "--seed", "1", "--steps", "1", "--color=never"});
    EXPECT_EQ(result.exit_code, closed == 1 ? 1 : 0);
    if (closed == 1) {
      // The literal is exactly the 38 characters compared and so stops inside the last word;
      // change the two together.
      EXPECT_EQ(result.err.substr(0, 38), "saver1: cannot write to standard outpu");
    }
  }
}

// Standard output is full when the bytes that leave the alternate screen go.
ssize_t full_at_the_way_out(int fd, const void* data, std::size_t size) {
  // The whole buffer is searched, so the write fails even when the sequence sits among other
  // bytes. Everything before it passes through, and ENOSPC supplies the reason that the message
  // must end with.
  if (std::string_view(static_cast<const char*>(data), size).find("\x1b[?1049l") !=
      std::string_view::npos) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size);
}

// The terminal left on the alternate screen, the cursor hidden and clicks
// reported: that is no success.
TEST(ProgramRun, AWayOutThatCannotBeWrittenEndsWithStatus1) {
  // The first round merely repeats --alt-screen, which keeps the argument count at seven in both
  // rounds.
  for (const char* keys : {"--alt-screen", "--any-key"}) {
    SCOPED_TRACE(keys);
    test::ChildOptions options;
    options.via = test::Via::pty;
    test::ChildResult result = test::run_child(
        [&] {
          // Installed inside the child, the failing write leaves the test process's own output
          // alone.
          set_write_call(full_at_the_way_out);
          std::string args[] = {"saver1", "--seed", "1", "--steps", "5", "--alt-screen", keys};
          char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                          args[4].data(), args[5].data(), args[6].data(), nullptr};
          return run_saver(7, argv, saver1);
        },
        options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("saver1: cannot write to standard output: No space left on device"),
              std::string::npos)
        << result.out;
  }
}
}  // namespace
}  // namespace talvenik
