// The command line every program shares, and how each ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "saver_run.hpp"

namespace talvenik::test {
namespace {

const std::vector<std::string> programs = roster_savers();

size_t line_count(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

TEST(Options, HelpGoesToStandardOutput) {
  for (const std::string& program : programs) {
    ChildResult r = run_saver(program, {"--help"});
    EXPECT_EQ(r.exit_code, 0) << program;
    EXPECT_TRUE(r.out.starts_with("Usage: " + program + " [OPTION]...\n")) << r.out;
    for (const char* option :
         {"--help", "--version", "--cp437", "--steps N", "--rate N", "--seed N", "--clean-exit"})
      EXPECT_NE(r.out.find(option), std::string::npos) << program << " help lacks " << option;
    EXPECT_EQ(r.err, "");
  }
}

TEST(Options, VersionIsOneLine) {
  for (const std::string& program : programs) {
    ChildResult r = run_saver(program, {"--version"});
    EXPECT_EQ(r.exit_code, 0) << program;
    EXPECT_TRUE(r.out.starts_with(program + " ")) << r.out;
    EXPECT_EQ(line_count(r.out), 1u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// A usage error: one line saying what is wrong, then the usage, status 2,
// and nothing on the screen.
TEST(Options, UsageErrorsExitWithStatus2) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},        {"stray"},        {"--seed", "1", "extra"},
      {"--steps"},        {"--steps", "x"}, {"--steps", "-1"},
      {"--steps", "10x"}, {"--rate", "0"},  {"--seed", "2147483648"},
      {"--help=yes"},     {"-x"},
  };
  for (const std::string& program : programs) {
    for (const std::vector<std::string>& args : bad) {
      ChildResult r = run_saver(program, args);
      std::string shown = program;
      for (const std::string& a : args) shown += " " + a;
      EXPECT_EQ(r.exit_code, 2) << shown;
      EXPECT_EQ(r.out, "") << shown;
      std::string first_line = r.err.substr(0, r.err.find('\n'));
      EXPECT_TRUE(first_line.starts_with(program + ": ")) << shown << ": " << first_line;
      EXPECT_NE(r.err.find("\nUsage: " + program + " [OPTION]..."), std::string::npos)
          << shown << ": " << r.err;
    }
  }
}

// What a run of no steps draws: the frame's pieces and the start mark.
TEST(Options, StepsZeroStopsBeforeTheFirstStep) {
  for (const SaverProgram& saver : saver_programs) {
    if (!saver.params) continue;  // saver3's field is drawn before the steps (saver3_test)
    const std::string program(saver.name);
    ChildResult r = run_saver(program, {"--steps", "0", "--seed", "1", "--cp437"});
    EXPECT_EQ(r.exit_code, 0) << program << " " << r.err;
    EXPECT_TRUE(r.out.ends_with("\r\n")) << program;
    size_t draws = 0;  // the title's ESC [H is no draw
    for (const Item& draw : draws_of(read_items(r.out))) draws += draw.raw.size() == 5;
    EXPECT_EQ(draws, frame_pieces(saver.params->frame) + saver.start_mark) << program;
  }
}

// Pacing changes when the bytes come, never which.
TEST(Options, RateKeepsTheBytes) {
  for (const std::string& program : programs) {
    std::vector<std::string> args = {"--steps", "40", "--seed", "9"};
    ChildResult plain = run_saver(program, args);
    args.insert(args.end(), {"--rate", "2000"});
    ChildResult paced = run_saver(program, args);
    EXPECT_EQ(paced.exit_code, 0) << program << " " << paced.err;
    EXPECT_EQ(paced.out, plain.out) << program;
  }
}

// A terminal that takes nothing more: one line on standard error, status 1.
TEST(Endings, FailedWriteIsReported) {
  for (const std::string& program : programs) {
    ChildResult r = run_program({"/bin/sh", "-c", "exec \"$0\" --seed 1 --steps 100 >/dev/full",
                                 built_program("savers/" + program)});
    EXPECT_EQ(r.exit_code, 1) << program;
    EXPECT_TRUE(r.err.starts_with(program + ": ")) << r.err;
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
  }
}

// With --seed the keyboard is not read: a closed standard input is no end.
TEST(Endings, SeedOptionNeedsNoInput) {
  for (const std::string& program : programs) {
    ChildResult r = run_program({"/bin/sh", "-c", "exec \"$0\" --seed 4 --steps 10 <&-",
                                 built_program("savers/" + program)});
    EXPECT_EQ(r.exit_code, 0) << program << " " << r.err;
    EXPECT_EQ(r.err, "") << program;
  }
}

// Ctrl-C on the terminal ends a saver by the signal; with --clean-exit the
// colours are reset and the cursor left on a fresh line at the bottom first.
TEST(Endings, CtrlCOnTheTerminal) {
  const std::string clean_up = esc + "[0m" + esc + "[25;01H\r\n";
  for (bool clean : {false, true}) {
    for (const std::string& program : programs) {
      ChildOptions options;
      options.via = Via::pty;
      options.input = "\x03";  // typed once the paced saver waits between steps
      options.timeout_seconds = 10;
      std::vector<std::string> args = {"--seed", "1", "--rate", "4"};
      if (clean) args.push_back("--clean-exit");
      ChildResult r = run_saver(program, args, options);
      EXPECT_FALSE(r.timed_out) << program;
      EXPECT_EQ(r.signal, SIGINT) << program;
      EXPECT_EQ(r.out.ends_with(clean_up), clean) << program << (clean ? " --clean-exit" : "");
    }
  }
}

}  // namespace
}  // namespace talvenik::test
