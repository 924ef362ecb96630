/*
 * Checks what saver_start writes and leaves in a SaverRun before the first step. Each test starts
 * a saver on a captured console, then compares the list of writes, the engine's state and the
 * random state. Because the writes are kept apart, their count and index show the order of
 * start-up screen, clear, frame and start mark. Geometry and title_screen are inputs, so tests
 * that change them do so before the call.
 */
#include "savers/saver_start.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "savers/engine/draws.hpp"
#include "support/captured_console.hpp"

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

// saver_start runs in this process here, so the count tells whether the clock was asked.
int clock_calls = 0;
void clock_at_140733(std::int32_t& seed) {
  ++clock_calls;
  seed = 140733;
}

// Two edges of 78 and two of 23 between the corners, plus three corner writes: 156 + 46 + 3 = 205
// on the 25 by 80 screen.
constexpr std::size_t frame_pieces = 78 * 2 + 23 * 2 + 3;

// What follows the start-up screen: the clear record's carriage control is
// text when the read kept a state of its own.
TEST(ProgramStart, PromptedSaversClearAfterTheAnswer) {
  for (bool shared : {true, false}) {
    CapturedConsole captured(Opening::fresh, shared);
    SaverRun run;
    saver_start(saver1, run, captured.console(), 5);
    ASSERT_EQ(captured.writes().size(), 2u);
    // As carriage control "+" means return without a line feed, hence the "\r"; with separate
    // states it is printed as it stands.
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
  // The mark is on the screen only; its cell in the grid still counts as empty.
  EXPECT_EQ(engine.grid[engine.row][engine.col], 0);

  // A first step that stands still turns the mark into the first spinner glyph.
  Random still = test::random_where(
      {[](double r) { return r > 0.4 && r < 0.6; }, [](double r) { return r > 0.4 && r < 0.6; }});
  // The engine draws through a pointer, so the next step can be given chosen numbers; still has to
  // outlive that step.
  engine.random = &still;
  engine_step(engine, captured.console());
  EXPECT_EQ(writes.back(), at(engine.row, engine.col, '|'));
}

// The run's geometry reaches the frame and the start rule.
TEST(ProgramStart, Saver4OnAnotherGrid) {
  CapturedConsole captured(Opening::fresh);
  SaverRun run;
  // Rows come first, then columns: the corners below fall in column 20 and row 10.
  run.geometry = {10, 20};
  saver_start(saver4, run, captured.console(), 5);
  const std::vector<std::string>& writes = captured.writes();
  ASSERT_EQ(writes.size(), 2 + 18 * 2 + 8 * 2 + 3 + 1u);
  EXPECT_EQ(writes[2], at(1, 20, '\xBB'));
  EXPECT_EQ(writes[4], at(10, 1, '\xC8'));
  // The start position is drawn, so the test allows a small range around the middle instead of one
  // cell.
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
  // Only the low 16 bits seed the generator: 94114 - 65536 = 28578, and 140733 - 131072 = 9661. A
  // given 0 is a seed like any other and does not send the saver to the clock.
  const Case cases[] = {{std::nullopt, 1, 140733 & 0xFFFF}, {0, 0, 0}, {94114, 0, 28578}};
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::fresh);
    SaverRun run;
    Random seeded;
    clock_calls = 0;
    saver_start(shadewalk, run, captured.console(), c.given, clock_at_140733);
    EXPECT_EQ(clock_calls, c.clock_calls);
    // Replaying the seed and two draws must reach the same state, so a start that drew once more
    // or once less would fail.
    seeded.seed(static_cast<std::int16_t>(c.state));
    seeded.draw();
    seeded.draw();
    EXPECT_EQ(run.random.state(), seeded.state());  // seeded, then the start position
    const std::vector<std::string>& writes = captured.writes();
    // No prompt means no start-up screen: one write sets the colours and clears, and the frame
    // begins at index 1.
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
    // The carriage control here is a blank, which means a new line, or is printed as a space when
    // the states are separate.
    EXPECT_EQ(captured.writes()[1],
              shared ? "\r\n\x1b[0;7;1;33;40m\x1b[2J" : " \x1b[0;7;1;33;40m\x1b[2J");
  }
}

// Without the title screen a prompted saver takes the seed as if answered,
// 0 included, and clears in the start-up screen's colours.
TEST(ProgramStart, WithoutTheTitleScreen) {
  for (std::int32_t given : {0, 5}) {
    CapturedConsole titled(Opening::fresh);
    SaverRun with_title;
    std::optional<std::int32_t> seed = saver_start(saver1, with_title, titled.console(), given);
    // The generator is copied to compare its state with that of the run without a title.
    Random after_title = with_title.random;

    CapturedConsole plain(Opening::fresh);
    SaverRun without;
    without.title_screen = false;
    EXPECT_EQ(saver_start(saver1, without, plain.console(), given), seed);
    EXPECT_EQ(without.random.state(), after_title.state());
    ASSERT_EQ(plain.writes().size(), 1u);
    // No start-up screen has set the colours, so the clear has to carry them itself.
    EXPECT_EQ(plain.writes()[0], "\r\x1b[0;1;32;40m\x1b[2J");
  }
  CapturedConsole plain(Opening::fresh);
  SaverRun without;
  without.title_screen = false;
  // With neither a title screen nor a given number, nothing is asked and the saver reports the
  // seed it fell back on.
  EXPECT_EQ(saver_start(saver3, without, plain.console(), std::nullopt), 94114);
  EXPECT_EQ(plain.writes().size(), 1u + 2025);
}

}  // namespace
}  // namespace talvenik
