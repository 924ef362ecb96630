/*
 * Tests the bouncing walker from its two pure rules, the step taken from a draw and the reflection
 * at an edge, up to whole runs. A run begins with bounce_start, which fills the field with dots,
 * and goes on with bounce_step, which moves the walker and writes one record. The records are
 * compared byte for byte or fed to a screen model. Copies of the generator replay the draws, so
 * the tests also pin how many draws are used and in which order.
 */
#include "savers/engine/bounce.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draws.hpp"
#include "support/captured_console.hpp"
#include "talvenik/number_format.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

using test::CapturedConsole;
using test::Opening;
using test::random_where;

// The limits belong to the outer steps: 8192 is R = 0.25 and still gives -1, 24576 is R = 0.75 and
// already gives 1.
TEST(Bounce, StepFromADraw) {
  const std::pair<int, int> cases[] = {{0, -1},    {8192, -1}, {8193, 0}, {16384, 0},
                                       {24575, 0}, {24576, 1}, {32767, 1}};
  for (auto [k, step] : cases) EXPECT_EQ(bounce_step_of(k / 32768.0), step) << k;
}

// A step over an edge goes one cell back inside instead of stopping: 0 with -1 gives 1, and 24
// with 1 gives 23.
TEST(Bounce, ReflectsOffTheEdges) {
  struct Case {
    int position, step, last, moved;
  };
  const Case cases[] = {
      {0, -1, 24, 1},  {24, 1, 24, 23}, {12, 1, 24, 13}, {12, -1, 24, 11}, {0, 0, 24, 0},
      {24, 0, 24, 24}, {0, -1, 80, 1},  {80, 1, 80, 79}, {79, 1, 80, 80},  {1, -1, 80, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bounce_move(c.position, c.step, c.last), c.moved) << c.position << " " << c.step;
}

// The walker needs nothing but the console it is handed: the program's
// console gets nothing, and the walker's cell shows its last glyph.
TEST(Bounce, DrawsOnlyIntoTheConsoleItIsHanded) {
  // Installed only to catch writes that go to the program's console by mistake.
  CapturedConsole program_console;
  test::CaptureSink sink;
  Console out(sink, false);
  Random random;
  random.seed(3);
  BounceState bounce;
  bounce_start(bounce, random, out);
  for (int step = 0; step < 2000; ++step) bounce_step(bounce, out);

  EXPECT_TRUE(program_console.writes().empty());
  test::ScreenModel screen;
  screen.feed(sink.bytes());
  EXPECT_EQ(screen.scrolls(), 0);
  // Row and column 0 land on the screen's first.
  const test::Cell& last = screen.at(std::max(bounce.row, 1), std::max(bounce.col, 1));
  // The spinner already points at the next glyph, so the one on the screen is one back, which + 3
  // modulo 4 gives: spinner 0 means index 3, the backslash.
  EXPECT_EQ(last.ch, static_cast<unsigned char>("|/-\\"[(bounce.spinner + 3) % 4]));
}

TEST(Bounce, DotFieldColumnByColumn) {
  CapturedConsole captured(Opening::fresh);
  Random random;
  random.seed(1234);
  // The copy yields the same draws as the original, so the test can predict each dot.
  Random probe = random;
  BounceState bounce;
  bounce_start(bounce, random, captured.console());

  const std::vector<std::string>& writes = captured.writes();
  // One write clears the screen, then come 81 columns (0 to 80) of 25 rows, 2025 dots.
  ASSERT_EQ(writes.size(), 1u + 2025);
  EXPECT_EQ(writes[0], "\x1b[0;7;1;33;40m\x1b[2J");
  for (int i = 0; i < 2025; ++i) {
    // The row runs fastest: i = 26 is row 1, column 1.
    int row = i % 25, col = i / 25;
    char dot = probe.draw() < 0.5 ? '\xFA' : '\xF9';
    ASSERT_EQ(writes[1 + i], "\r" + std::string(cursor_to(row, col).view()) + dot) << i;
  }
  // Equal states mean that the field took one draw per dot and no more.
  EXPECT_EQ(random.state(), probe.state());

  test::ScreenModel screen;
  screen.feed(captured.bytes());
  EXPECT_EQ(screen.scrolls(), 0);
  for (int row = 1; row <= 24; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const test::Cell& cell = screen.at(row, col);
      ASSERT_TRUE(cell.ch == 0xFA || cell.ch == 0xF9) << row << "," << col;
      ASSERT_TRUE(cell.reverse);
    }
  }
  // The dots' rows end at 24, so the screen's bottom row stays unwritten.
  EXPECT_FALSE(screen.at(25, 1).written);
}

TEST(Bounce, WalkRecordsSpinnerAndFiveDraws) {
  CapturedConsole captured(Opening::fresh);
  Random random;
  random.seed(77);
  BounceState bounce;
  bounce_start(bounce, random, captured.console());
  captured.clear();

  std::string glyphs;
  for (int i = 0; i < 9; ++i) {
    Random probe = random;
    int row = bounce.row, col = bounce.col;
    bounce_step(bounce, captured.console());
    // The copy from before the step is moved on by five draws; equal states then show that the
    // step took exactly five.
    for (int d = 0; d < 5; ++d) probe.draw();
    EXPECT_EQ(random.state(), probe.state());
    EXPECT_LE(std::abs(bounce.row - row), 1);
    EXPECT_LE(std::abs(bounce.col - col), 1);
    const std::string& w = captured.writes().back();
    // CR is 1 byte, the cursor sequence 8, the background colour 5 and the glyph 1, together 15.
    ASSERT_EQ(w.size(), 15u);
    EXPECT_EQ(w.substr(0, 9), "\r" + std::string(cursor_to(bounce.row, bounce.col).view()));
    EXPECT_EQ(w.substr(9, 3), "\x1b[4");
    EXPECT_GE(w[12], '0');
    EXPECT_LE(w[12], '7');
    EXPECT_EQ(w[13], 'm');
    glyphs += w[14];
  }
  // Nine steps go through the four glyphs twice and begin a third round.
  EXPECT_EQ(glyphs, "|/-\\|/-\\|");
}

// The draws of a step are: column step, row step, a discarded one, another
// discarded one, the background.
TEST(Bounce, WalkBouncesAndStandsStill) {
  auto any = [](double) { return true; };
  // These ranges match the limits of bounce_step_of: "down" gives -1, "up" gives 1, "still" gives
  // 0.
  auto down = [](double r) { return r <= 0.25; };
  auto up = [](double r) { return r >= 0.75; };
  auto still = [](double r) { return r > 0.25 && r < 0.75; };
  struct Case {
    int row, col;
    std::function<bool(double)> col_draw, row_draw;
    int new_row, new_col;
  };
  const Case cases[] = {
      {0, 40, still, down, 1, 40},    {24, 40, still, up, 23, 40}, {12, 0, down, still, 12, 1},
      {12, 80, up, still, 12, 79},    {0, 0, down, down, 1, 1},    {24, 80, up, up, 23, 79},
      {12, 40, still, still, 12, 40}, {5, 6, up, down, 4, 7},
  };
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::fresh);
    Random start;
    BounceState bounce;
    bounce_start(bounce, start, captured.console());
    captured.clear();
    // The chosen generator goes in after bounce_start, whose dots would otherwise use up the draws
    // picked for the step.
    Random random = random_where({c.col_draw, c.row_draw, any, any, any});
    bounce.random = &random;
    bounce.row = c.row;
    bounce.col = c.col;
    bounce.spinner = 1;
    bounce_step(bounce, captured.console());
    EXPECT_EQ(bounce.row, c.new_row) << c.row << "," << c.col;
    EXPECT_EQ(bounce.col, c.new_col) << c.row << "," << c.col;
    ASSERT_EQ(captured.writes().size(), 1u);
    // Skips the leading CR and compares the eight bytes of the cursor sequence.
    EXPECT_EQ(captured.writes()[0].substr(1, 8), cursor_to(c.new_row, c.new_col).view());
    EXPECT_EQ(captured.writes()[0].back(), '/');
    EXPECT_EQ(bounce.spinner, 2);
  }
}

// On another grid: the dots cover rows 0 to rows - 1 and columns 0 to cols,
// the walk starts in the middle and bounces inside the same bounds.
TEST(Bounce, OtherGrids) {
  for (Geometry g : {Geometry{10, 20}, Geometry{40, 120}}) {
    CapturedConsole captured(Opening::fresh);
    Random random;
    random.seed(5);
    BounceState bounce;
    bounce_start(bounce, random, captured.console(), g);
    const std::vector<std::string>& writes = captured.writes();
    // For 10 by 20 that is the clear and 21 * 10 dots, 211 writes.
    ASSERT_EQ(writes.size(), 1u + (g.cols + 1) * g.rows);
    EXPECT_EQ(writes[1].substr(0, 9), "\r" + std::string(cursor_to(0, 0).view()));
    EXPECT_EQ(writes.back().substr(0, writes.back().size() - 1),
              "\r" + std::string(cursor_to(g.rows - 1, g.cols).view()));
    EXPECT_EQ(bounce.row, g.rows / 2);
    EXPECT_EQ(bounce.col, g.cols / 2);
    int high_row = 0, high_col = 0;
    for (int step = 0; step < 100000; ++step) {
      bounce_step(bounce, captured.console());
      // The bounds differ: the row stays below g.rows, but the column may equal g.cols.
      ASSERT_TRUE(bounce.row >= 0 && bounce.row < g.rows && bounce.col >= 0 &&
                  bounce.col <= g.cols);
      high_row = std::max(high_row, bounce.row);
      high_col = std::max(high_col, bounce.col);
    }
    // The walk must also reach the far edges, so bounds that are too tight fail as well.
    EXPECT_EQ(high_row, g.rows - 1);
    EXPECT_EQ(high_col, g.cols);
  }
}

}  // namespace
}  // namespace talvenik
