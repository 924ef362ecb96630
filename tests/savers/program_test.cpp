#include "savers/run_loop.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console/output/cp437.hpp"
#include "console/output/sys.hpp"
#include "savers/engine/draws.hpp"
#include "support/captured_console.hpp"
#include "support/child_run.hpp"
#include "talvenik/version.hpp"

namespace talvenik {
namespace {

using test::at;
using test::CapturedConsole;
using test::Opening;

const SaverProgram& saver1 = *find_saver("saver1");
const SaverProgram& saver2 = *find_saver("saver2");
const SaverProgram& saver3 = *find_saver("saver3");
const SaverProgram& saver4 = *find_saver("saver4");
const SaverProgram& shadewalk = *find_saver("shadewalk");

int clock_calls = 0;
void clock_at_140733(std::int32_t& seed) {
  ++clock_calls;
  seed = 140733;
}

constexpr std::size_t frame_pieces = 78 * 2 + 23 * 2 + 3;

// What follows the start-up screen: the clear record's carriage control is
// text when the read kept a state of its own.
TEST(ProgramStart, PromptedSaversClearAfterTheAnswer) {
  for (bool shared : {true, false}) {
    CapturedConsole captured(Opening::fresh, shared);
    SaverRun run;
    saver_start(saver1, run, captured.console(), 5);
    ASSERT_EQ(captured.writes().size(), 2u);
    EXPECT_EQ(captured.writes()[1], shared ? "\r\x1b[2J" : "+\x1b[2J");
    EXPECT_EQ(run.engine.params, saver1.params);
  }
}

TEST(ProgramStart, Saver4FramesThenMarksTheStart) {
  CapturedConsole captured(Opening::fresh);
  SaverRun run;
  saver_start(saver4, run, captured.console(), 5);
  EngineState& engine = run.engine;
  const std::vector<std::string>& writes = captured.writes();
  ASSERT_EQ(writes.size(), 2 + frame_pieces + 1);
  EXPECT_EQ(writes[2], at(1, 80, '\xBB'));
  EXPECT_EQ(writes.back(), at(engine.row, engine.col, '\xCE'));
  EXPECT_EQ(engine.grid[engine.row][engine.col], 0);

  // A first step that stands still turns the mark into the first spinner glyph.
  Random still = test::random_where(
      {[](double r) { return r > 0.4 && r < 0.6; }, [](double r) { return r > 0.4 && r < 0.6; }});
  engine.random = &still;
  engine_step(engine, captured.console());
  EXPECT_EQ(writes.back(), at(engine.row, engine.col, '|'));
}

// The run's geometry reaches the frame and the start rule.
TEST(ProgramStart, Saver4OnAnotherGrid) {
  CapturedConsole captured(Opening::fresh);
  SaverRun run;
  run.geometry = {10, 20};
  saver_start(saver4, run, captured.console(), 5);
  const std::vector<std::string>& writes = captured.writes();
  ASSERT_EQ(writes.size(), 2 + 18 * 2 + 8 * 2 + 3 + 1u);
  EXPECT_EQ(writes[2], at(1, 20, '\xBB'));
  EXPECT_EQ(writes[4], at(10, 1, '\xC8'));
  EXPECT_TRUE(run.engine.row >= 5 && run.engine.row <= 6 && run.engine.col >= 9 &&
              run.engine.col <= 12);
  EXPECT_EQ(writes.back(), at(run.engine.row, run.engine.col, '\xCE'));
}

TEST(ProgramStart, ClockSaverSeedsFromTheClockOrTheGivenNumber) {
  struct Case {
    std::optional<std::int32_t> given;
    int clock_calls;
    std::uint32_t state;
  };
  const Case cases[] = {{std::nullopt, 1, 140733 & 0xFFFF}, {0, 0, 0}, {94114, 0, 28578}};
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::fresh);
    SaverRun run;
    Random seeded;
    clock_calls = 0;
    saver_start(shadewalk, run, captured.console(), c.given, clock_at_140733);
    EXPECT_EQ(clock_calls, c.clock_calls);
    seeded.seed(static_cast<std::int16_t>(c.state));
    seeded.draw();
    seeded.draw();
    EXPECT_EQ(run.random.state(), seeded.state());  // seeded, then the start position
    const std::vector<std::string>& writes = captured.writes();
    ASSERT_EQ(writes.size(), 1 + frame_pieces);
    EXPECT_EQ(writes[0], "\r\x1b[0;1;32;40m\x1b[2J");
    EXPECT_EQ(writes[1], at(1, 2, '\xCD'));
    EXPECT_EQ(writes.back(), at(25, 1, '\xC8'));
    EXPECT_EQ(run.engine.params, shadewalk.params);
  }
}

TEST(ProgramStart, Saver3ClearsInReverseVideo) {
  for (bool shared : {true, false}) {
    CapturedConsole captured(Opening::fresh, shared);
    SaverRun run;
    saver_start(saver3, run, captured.console(), 5);
    ASSERT_EQ(captured.writes().size(), 1u + 1 + 2025);
    EXPECT_EQ(captured.writes()[1],
              shared ? "\r\n\x1b[0;7;1;33;40m\x1b[2J" : " \x1b[0;7;1;33;40m\x1b[2J");
  }
}

using Main = std::function<int(int, char**)>;

test::ChildResult run_main(const Main& main, std::vector<std::string> args,
                           std::string input = "") {
  test::ChildOptions options;
  options.input = std::move(input);
  options.timeout_seconds = 20;
  return test::run_child(
      [&] {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return main(static_cast<int>(args.size()), argv.data());
      },
      options);
}

const Main saver1_main = [](int argc, char** argv) { return run_saver(argc, argv, saver1); };
const Main saver2_main = [](int argc, char** argv) { return run_saver(argc, argv, saver2); };
const Main saver3_main = [](int argc, char** argv) { return run_saver(argc, argv, saver3); };
const Main shadewalk_main = [](int argc, char** argv) {
  return run_saver(argc, argv, shadewalk, clock_at_140733);
};

// The bytes of a run over pipes, made here with a console of separate states.
template <typename Start, typename Step>
std::string expected_run(Start start, Step step, int steps) {
  CapturedConsole captured(Opening::fresh, false);
  start(captured.console());
  for (int i = 0; i < steps; ++i) step(captured.console());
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
    EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
  }
}

TEST(ProgramRun, Utf8ByDefault) {
  std::vector<std::string> args = {"saver2", "--seed", "3", "--steps", "40"};
  test::ChildResult utf8 = run_main(saver2_main, args);
  args.push_back("--cp437");
  test::ChildResult cp437 = run_main(saver2_main, args);
  std::string translated;
  append_utf8(translated, cp437.out);
  EXPECT_NE(utf8.out, cp437.out);
  EXPECT_EQ(utf8.out, translated);
  EXPECT_NE(utf8.out.find("\xE2\x95\x94"), std::string::npos);  // the banner's first corner
}

TEST(ProgramRun, ExitStatusesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out_start;
    std::string err_start;
  };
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
    if (c.out_start.empty()) {
      EXPECT_EQ(result.out, "") << c.args.back();
    }
    if (c.err_start.empty()) {
      EXPECT_EQ(result.err, "") << c.args.back();
    }
  }
}

// Started with 0, 1 or 2 closed, every program has /dev/null there, read
// only: no file it opens takes the number, and a write to a closed standard
// output still fails.
TEST(ProgramRun, AClosedStandardStreamIsOpenedOnDevNull) {
  const Main front_main = [](int argc, char** argv) {
    return run_front(argc, argv, [](const Options&) { return 2; });  // no --lock here
  };
  for (const Main* main : {&saver1_main, &front_main}) {
    for (int closed : {0, 1, 2}) {
      SCOPED_TRACE(closed);
      test::ChildResult result = run_main(
          [&](int argc, char** argv) {
            close(closed);
            const int status = (*main)(argc, argv);
            return (fcntl(closed, F_GETFL) & O_ACCMODE) == O_RDONLY ? status : 7;
          },
          {"saver1", "--seed", "1", "--steps", "1", "--color=never"});
      EXPECT_EQ(result.exit_code, closed == 1 ? 1 : 0);
      if (closed == 1) {
        EXPECT_EQ(result.err.substr(0, 38), "saver1: cannot write to standard outpu");
      }
    }
  }
}

// Standard output is full when the bytes that leave the alternate screen go.
ssize_t full_at_the_way_out(int fd, const void* data, std::size_t size) {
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
  for (const char* keys : {"--alt-screen", "--any-key"}) {
    SCOPED_TRACE(keys);
    test::ChildOptions options;
    options.via = test::Via::pty;
    test::ChildResult result = test::run_child(
        [&] {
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

constexpr std::int64_t ms = 1'000'000;

constexpr int fps = 24;

// At 1000 steps a second the pacer wakes `fps` times a second and takes the
// steps due by then: the rate holds, in few wake-ups.
TEST(StepPacer, TakesTheDueStepsAtFewWakeUps) {
  StepPacer pacer(1000, fps, 0);
  std::int64_t now = 0, taken = pacer.take_due(now), wakes = 0;
  while (now < 10'000 * ms) {
    now = pacer.next_wake(now);
    taken += pacer.take_due(now);
    ++wakes;
  }
  EXPECT_EQ(taken, 10'000 + 1 + (now - 10'000 * ms) / ms);
  EXPECT_LE(wakes, 10 * fps + 1);
  EXPECT_GE(wakes, 10 * fps - 1);
}

// The first frame is drawn at once, with the first step in it.
TEST(StepPacer, TheFirstStepIsDueAtTheStart) {
  for (std::int64_t rate : {std::int64_t{1}, std::int64_t{500}, StepPacer::max_rate}) {
    StepPacer pacer(rate, fps, 7 * ms);
    EXPECT_EQ(pacer.take_due(7 * ms), 1) << rate;
  }
}

TEST(StepPacer, ASlowRateWakesForEachStep) {
  StepPacer pacer(2, fps, 5 * ms);
  EXPECT_EQ(pacer.take_due(5 * ms), 1);
  EXPECT_EQ(pacer.next_wake(5 * ms), 505 * ms);
  EXPECT_EQ(pacer.take_due(505 * ms), 1);
  EXPECT_EQ(pacer.next_wake(505 * ms), 1005 * ms);
  EXPECT_EQ(pacer.take_due(1200 * ms), 1);  // a late wake-up takes only what is due
}

// A stalled terminal: more than a second behind, the pace starts again.
TEST(StepPacer, AStallIsNotMadeUpInABurst) {
  StepPacer pacer(100, fps, 0);
  EXPECT_EQ(pacer.take_due(0), 1);
  EXPECT_EQ(pacer.take_due(5000 * ms), 1);
  EXPECT_EQ(pacer.take_due(5200 * ms), 20);
  EXPECT_EQ(pacer.next_wake(5200 * ms), 5200 * ms + 1'000'000'000 / fps);
}

TEST(StepPacer, HugeRatesDoNotOverflow) {
  StepPacer pacer(std::numeric_limits<std::int64_t>::max(), fps, 0);
  EXPECT_EQ(pacer.take_due(1 * ms), 1'000'001);
  EXPECT_EQ(pacer.next_wake(1 * ms), 1 * ms + 1'000'000'000 / fps);
}

// Without the title screen a prompted saver takes the seed as if answered,
// 0 included, and clears in the start-up screen's colours.
TEST(ProgramStart, WithoutTheTitleScreen) {
  for (std::int32_t given : {0, 5}) {
    CapturedConsole titled(Opening::fresh);
    SaverRun with_title;
    std::optional<std::int32_t> seed = saver_start(saver1, with_title, titled.console(), given);
    Random after_title = with_title.random;

    CapturedConsole plain(Opening::fresh);
    SaverRun without;
    without.title_screen = false;
    EXPECT_EQ(saver_start(saver1, without, plain.console(), given), seed);
    EXPECT_EQ(without.random.state(), after_title.state());
    ASSERT_EQ(plain.writes().size(), 1u);
    EXPECT_EQ(plain.writes()[0], "\r\x1b[0;1;32;40m\x1b[2J");
  }
  CapturedConsole plain(Opening::fresh);
  SaverRun without;
  without.title_screen = false;
  EXPECT_EQ(saver_start(saver3, without, plain.console(), std::nullopt), 94114);
  EXPECT_EQ(plain.writes().size(), 1u + 2025);
}

}  // namespace
}  // namespace talvenik
