/*
 * Checks the rules of the walk one at a time, then whole runs of it. The rule tests call
 * start_position, step_of and new_value directly, with draws or grids picked by hand. The step
 * tests share one path: engine_start ties a state to its rules and generator, the test may
 * overwrite position, counters or generator, engine_step runs, and the writes the captured console
 * kept are compared with the state left behind. A state only points at its generator, so the
 * generator has to outlive the steps taken with it. The frame tests need no walker, just
 * draw_frame and a console.
 */
#include "savers/engine/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draws.hpp"
#include "savers/engine/programs.hpp"
#include "support/captured_console.hpp"
#include "talvenik/number_format.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

using test::at;
using test::CapturedConsole;
using test::Opening;
using test::random_where;

// Both pointers are followed unchecked, so the name has to be on the roster and have rules; saver3
// has a null params and cannot be asked for here.
const SaverParams& rules_of(std::string_view name) {
  return *find_saver(name)->params;
}
// References, not copies: the addresses in the case tables below are those of the roster's own
// rules.
const SaverParams& saver1_params = rules_of("saver1");
const SaverParams& saver2_params = rules_of("saver2");
const SaverParams& saver4_params = rules_of("saver4");
const SaverParams& shadewalk_params = rules_of("shadewalk");
const SaverParams& fillwalk_params = rules_of("fillwalk");

// Turns a case's k, 0 to 32767, into a draw from 0 to just under 1. Dividing by a power of two is
// exact, so neighbouring k can sit on the two sides of a rounding limit.
double r_of(int k) {
  return k / 32768.0;
}

// The engine needs nothing but the console it is handed: a run into a sink
// of its own leaves the program's console alone, and the screen it draws
// agrees with the walker's grid cell for cell.
TEST(Engine, DrawsOnlyIntoTheConsoleItIsHanded) {
  // shadewalk is left out: its trail blanks cells drawn earlier, while the comparison below needs
  // the stored cells to still show their glyphs.
  for (const SaverParams* params :
       {&saver1_params, &saver2_params, &saver4_params, &fillwalk_params}) {
    // Takes the place of the program's console during the run. A write that went through the
    // console_* functions instead of `out` would be kept here and fail the check below.
    CapturedConsole program_console;
    test::CaptureSink sink;
    Console out(sink, false);
    out.write({"+\x1b[0;1;32;40m\x1b[2J"}, Stay::open);
    draw_frame(out, params->frame);
    Random random;
    random.seed(94);
    EngineState engine;
    engine_start(engine, *params, random);
    for (int step = 0; step < 20000; ++step) engine_step(engine, out);

    EXPECT_TRUE(program_console.writes().empty());
    test::ScreenModel screen;
    screen.feed(sink.bytes());
    EXPECT_EQ(screen.scrolls(), 0);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const int value = engine.grid[row][col];
        // A 0 is a cell the walker never stored, which may show a frame piece or nothing. The
        // product 2000 is reached only at (25, 80), the largest row and column, where a value can
        // be stored but nothing is drawn.
        if (value == 0 || row * col == 2000) continue;
        // Stored values count from 1 and the glyph table from 0. The cast keeps bytes above 0x7F
        // from turning negative where char is signed.
        ASSERT_EQ(screen.at(row, col).ch, static_cast<unsigned char>(params->glyphs[value - 1]))
            << row << "," << col;
      }
    }
  }
}

TEST(StartRules, PositionsFromTheTwoDraws) {
  struct Case {
    StartRule rule;
    int k_row, k_col;
    int row, col;
  };
  // uniform is 1 plus the whole part of r times the size: 16384 is r = 0.5, so row 1 + 12 = 13 of
  // 25, and 8192 is 0.25, so column 1 + 20 = 21 of 80. centre rounds 10 + 4r for the row and 34 +
  // 12r for the column, so 4095, a hair below 0.125, still gives 10 and 35.
  const Case cases[] = {
      {StartRule::uniform, 0, 0, 1, 1},
      {StartRule::uniform, 32767, 32767, 25, 80},
      {StartRule::uniform, 16384, 8192, 13, 21},
      {StartRule::centre, 0, 0, 10, 34},
      {StartRule::centre, 32767, 32767, 14, 46},
      {StartRule::centre, 4096, 4096, 11, 36},  // 10.5 and 35.5 round up
      {StartRule::centre, 4095, 4095, 10, 35},
  };
  for (const Case& c : cases) {
    auto [row, col] = start_position(c.rule, r_of(c.k_row), r_of(c.k_col));
    EXPECT_EQ(row, c.row) << c.k_row;
    EXPECT_EQ(col, c.col) << c.k_col;
  }
}

// The same rules on other grids: the whole grid, or the band around its
// middle that is rows 10 to 14 and columns 34 to 46 on the screen.
TEST(StartRules, OnOtherGrids) {
  struct Case {
    StartRule rule;
    Geometry geometry;
    int k;
    int row, col;
  };
  // One k serves for both draws, so 0 and 32767 give opposite corners of the range. The centre
  // band scales with the grid: rows 5 to 6 and columns 9 to 12 of 10 x 20, rows 17 to 23 and
  // columns 51 to 70 of 40 x 120.
  const Case cases[] = {
      {StartRule::uniform, {10, 20}, 0, 1, 1},        {StartRule::uniform, {10, 20}, 32767, 10, 20},
      {StartRule::uniform, {40, 120}, 16384, 21, 61}, {StartRule::centre, {10, 20}, 0, 5, 9},
      {StartRule::centre, {10, 20}, 32767, 6, 12},    {StartRule::centre, {40, 120}, 0, 17, 51},
      {StartRule::centre, {40, 120}, 32767, 23, 70},
  };
  for (const Case& c : cases) {
    auto [row, col] = start_position(c.rule, r_of(c.k), r_of(c.k), c.geometry);
    EXPECT_EQ(row, c.row) << c.geometry.rows << "x" << c.geometry.cols << " " << c.k;
    EXPECT_EQ(col, c.col) << c.geometry.rows << "x" << c.geometry.cols << " " << c.k;
  }
}

TEST(StartRules, StayInTheirRanges) {
  struct Case {
    const SaverParams* params;
    int low_row, high_row, low_col, high_col;
  };
  const Case cases[] = {
      {&saver1_params, 1, 25, 1, 80},
      {&saver4_params, 10, 14, 34, 46},
      {&shadewalk_params, 10, 14, 34, 46},
  };
  // One state serves for all seeds, since engine_start begins a new run whatever the state held.
  EngineState engine;
  for (const Case& c : cases) {
    // These opening values lie outside the ranges, so the first start replaces them. Comparing the
    // extremes for equality checks two things at once: no start falls outside, and some seed
    // reaches each end.
    int seen_low_row = 99, seen_high_row = 0, seen_low_col = 99, seen_high_col = 0;
    for (int s = 0; s < 20000; ++s) {
      Random random;
      random.seed(static_cast<std::int16_t>(s));
      engine_start(engine, *c.params, random);
      seen_low_row = std::min(seen_low_row, engine.row);
      seen_high_row = std::max(seen_high_row, engine.row);
      seen_low_col = std::min(seen_low_col, engine.col);
      seen_high_col = std::max(seen_high_col, engine.col);
    }
    EXPECT_EQ(seen_low_row, c.low_row);
    EXPECT_EQ(seen_high_row, c.high_row);
    EXPECT_EQ(seen_low_col, c.low_col);
    EXPECT_EQ(seen_high_col, c.high_col);
  }
}

TEST(StepRules, ThirdsAndRounded) {
  struct Case {
    StepRule rule;
    int k;
    int step;
  };
  // thirds is the whole part of 3r, less one: 3 * 10922 = 32766 is under 32768 and gives -1, while
  // 3 * 10923 = 32769 is past it and gives 0. rounded differs from it only at a draw of exactly 0,
  // where 3r - 1.5 = -1.5 rounds away from zero to -2; k = 1 already gives -1.
  const Case cases[] = {
      {StepRule::thirds, 0, -1},     {StepRule::thirds, 10922, -1}, {StepRule::thirds, 10923, 0},
      {StepRule::thirds, 21845, 0},  {StepRule::thirds, 21846, 1},  {StepRule::thirds, 32767, 1},
      {StepRule::rounded, 0, -2},    {StepRule::rounded, 1, -1},    {StepRule::rounded, 10922, -1},
      {StepRule::rounded, 10923, 0}, {StepRule::rounded, 16384, 0}, {StepRule::rounded, 21845, 0},
      {StepRule::rounded, 21846, 1}, {StepRule::rounded, 32767, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(step_of(c.rule, r_of(c.k)), c.step) << c.k;
}

// One cell to fill before new_value is called; cells not listed stay 0 and count as 0 in the sum.
struct CellValue {
  int row, col, value;
};

// direction is set before the call and new_direction expected after it, because new_value does
// more than return a value: it may also turn the direction.
struct DiffusionCase {
  const char* name;
  const SaverParams* params;
  int row, col, direction;
  std::vector<CellValue> grid;
  int value, new_direction;
};

TEST(Diffusion, WeightsClampedNeighboursAndDirection) {
  // Fills the 3 x 3 block around (10, 10), so the weighted mean is exactly 11: (2 * 11 + 8 * 11) /
  // 10.
  std::vector<CellValue> all_11;
  for (int r = 9; r <= 11; ++r)
    for (int c = 9; c <= 11; ++c) all_11.push_back({r, c, 11});
  // The result is the weighted sum over 10, rounded, plus the direction, held between 1 and the
  // saver's highest value. The first corner's 65 gives 7, then 8; the inside's 56 gives 6, then 7.
  // The top edge adds 2 * 1 + (1 + 2 + 3 + 4) + (3 + 4 + 5 + 6) = 30, so 3, then 4. A result past
  // a limit stays on it and turns the direction: 11 + 1 in saver2 remains 11 and leaves -1, and 0
  // - 1 becomes 1 and leaves 1.
  const DiffusionCase cases[] = {
      // 5 A(1,1) + 2 A(1,2) + 2 A(2,1) + A(2,2) = 40 + 6 + 10 + 9 = 65: 6.5 rounds up.
      {"corner (1, 1)",
       &saver1_params,
       1,
       1,
       1,
       {{1, 1, 8}, {1, 2, 3}, {2, 1, 5}, {2, 2, 9}},
       8,
       1},
      // 2 A + 4 neighbours + 4 corners: 20 + 1+2+3+4 + 5+6+7+8 = 56.
      {"inside",
       &saver1_params,
       10,
       10,
       1,
       {{10, 10, 10},
        {9, 10, 1},
        {11, 10, 2},
        {10, 9, 3},
        {10, 11, 4},
        {9, 9, 5},
        {9, 11, 6},
        {11, 9, 7},
        {11, 11, 8}},
       7,
       1},
      // Row 1: the row above falls back onto row 1, so it counts twice more.
      {"top edge",
       &saver1_params,
       1,
       40,
       1,
       {{1, 40, 1}, {2, 40, 2}, {1, 39, 3}, {1, 41, 4}, {2, 39, 5}, {2, 41, 6}},
       4,
       1},
      // 2*4 + (6 + 4 + 2 + 4) + (1 + 6 + 2 + 4) = 37.
      {"corner (25, 80)",
       &saver1_params,
       25,
       80,
       1,
       {{25, 80, 4}, {24, 80, 6}, {25, 79, 2}, {24, 79, 1}},
       5,
       1},
      {"untouched, going up", &saver1_params, 5, 5, 1, {}, 1, 1},
      {"untouched, going down: clamped and turned", &saver1_params, 5, 5, -1, {}, 1, 1},
      {"1.4 rounds down, minus one", &saver1_params, 5, 5, -1, {{5, 5, 7}}, 1, 1},
      {"1.5 rounds up", &saver1_params, 5, 5, 1, {{5, 5, 7}, {5, 6, 1}}, 3, 1},
      {"above the top: last glyph, turned down", &saver2_params, 10, 10, 1, all_11, 11, -1},
      {"at the top going down", &saver2_params, 10, 10, -1, all_11, 10, -1},
  };
  for (const DiffusionCase& c : cases) {
    // A fresh state for each case, without engine_start: new_value gets by with the rules, the
    // position, the direction and the grid.
    EngineState engine;
    engine.params = c.params;
    engine.row = c.row;
    engine.col = c.col;
    engine.direction = c.direction;
    for (const CellValue& v : c.grid)
      engine.grid[v.row][v.col] = static_cast<std::uint8_t>(v.value);
    EXPECT_EQ(new_value(engine), c.value) << c.name;
    EXPECT_EQ(engine.direction, c.new_direction) << c.name;
  }
}

TEST(Cycle, CountsVisitsModuloFour) {
  // The new value is the old one modulo 4, plus 1, so an untouched 0 and a full 4 both lead to 1.
  const int cases[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};
  for (const auto& [before, after] : cases) {
    EngineState engine;
    engine.params = &saver4_params;
    engine.row = 7;
    engine.col = 7;
    engine.grid[7][7] = static_cast<std::uint8_t>(before);
    EXPECT_EQ(new_value(engine), after) << before;
    // Unlike the diffusion at its limits, going from 4 back to 1 does not turn the direction.
    EXPECT_EQ(engine.direction, 1);
  }
}

// Each value the engine draws for a saver of the roster has a glyph of its
// own: a table of max_value bytes, each one a byte the terminal shows (no
// control byte, no blank, which is the trail's) and none twice. The bytes
// themselves, in order, are held by the golden recordings
// (tests/e2e/golden_test.cpp).
TEST(GlyphTables, ADrawableByteOfItsOwnForEachValue) {
  for (const SaverProgram& program : saver_programs) {
    if (!program.params) continue;  // saver3's walker has its own test
    const std::string_view glyphs = program.params->glyphs;
    EXPECT_EQ(glyphs.size(), static_cast<std::size_t>(program.params->max_value)) << program.name;
    for (std::size_t value = 1; value <= glyphs.size(); ++value) {
      // Compared as unsigned, since a byte from 0x80 up would fail the test against the blank
      // where char is signed.
      const auto byte = static_cast<unsigned char>(glyphs[value - 1]);
      EXPECT_TRUE(byte > ' ' && byte != 0x7F) << program.name << " value " << value;
      // find gives the first place of the byte, so any other index than value - 1 means that a
      // lower value already uses it.
      EXPECT_EQ(glyphs.find(glyphs[value - 1]), value - 1)
          << program.name << " draws values " << glyphs.find(glyphs[value - 1]) + 1 << " and "
          << value << " alike";
    }
  }
}

// A step's two draws: rows and columns both down (R below a third), both
// up (above two thirds), or still.
bool low(double r) {
  // The limits of these three predicates stay clear of 1/3 and 2/3, so a draw that passes gives
  // the same step under both step rules, except for an exact 0 under rounded.
  return r < 0.3;
}
bool high(double r) {
  return r > 0.7;
}
bool middle(double r) {
  return r > 0.4 && r < 0.6;
}

// engine_start uses up two draws for a place that is then overwritten. The returned state still
// points at the caller's `random`, which is why it comes by reference; a test may point
// engine.random elsewhere afterwards.
EngineState placed(const SaverParams& params, Random& random, int row, int col) {
  EngineState engine;
  engine_start(engine, params, random);
  engine.row = row;
  engine.col = col;
  return engine;
}

TEST(EngineStep, MovesAndStaysOnTheScreen) {
  struct Case {
    const SaverParams* params;
    int row, col;
    bool (*row_draw)(double);
    bool (*col_draw)(double);
    int new_row, new_col;
  };
  // The row's draw comes first and the column's second: high, low from (10, 10) leads to (11, 9).
  // A move past an edge leaves that coordinate where it was, so low, high at (1, 80) stays.
  const Case cases[] = {
      {&saver1_params, 1, 1, low, low, 1, 1},           {&saver1_params, 25, 1, high, low, 25, 1},
      {&saver1_params, 1, 80, low, high, 1, 80},        {&saver1_params, 10, 10, high, low, 11, 9},
      {&saver1_params, 10, 10, middle, middle, 10, 10}, {&saver4_params, 2, 79, low, high, 1, 80},
  };
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::after_stay);
    Random start;
    EngineState engine = placed(*c.params, start, c.row, c.col);
    // Set after `placed`, so that the start has already taken its draws from another generator and
    // the step gets exactly these two.
    Random random = random_where({c.row_draw, c.col_draw});
    engine.random = &random;
    engine_step(engine, captured.console());
    EXPECT_EQ(engine.row, c.new_row);
    EXPECT_EQ(engine.col, c.new_col);
    // An untouched field gives the first glyph.
    ASSERT_EQ(captured.writes().size(), 1u);
    EXPECT_EQ(captured.writes()[0], at(c.new_row, c.new_col, c.params->glyphs[0]));
    EXPECT_EQ(engine.grid[c.new_row][c.new_col], 1);
  }
}

TEST(EngineStep, RoundedZeroDrawMovesTwoCells) {
  CapturedConsole captured(Opening::after_stay);
  Random start;
  EngineState engine = placed(fillwalk_params, start, 10, 40);
  // Only an exact 0 moves by -2, hence the test for equality; random_where throws if no seed
  // offers such a draw.
  Random random = random_where({[](double r) { return r == 0; }, middle});
  engine.random = &random;
  engine_step(engine, captured.console());
  EXPECT_EQ(engine.row, 8);
  EXPECT_EQ(engine.col, 40);
}

// At (25, 80) nothing is drawn; skip_draw still stores, skip_step neither
// stores nor enters the trail. The colour change of the step stands.
TEST(EngineStep, LastCell) {
  struct Case {
    const SaverParams* params;
    int stored;
  };
  const Case cases[] = {
      {&saver1_params, 1}, {&saver4_params, 1}, {&fillwalk_params, 0}, {&shadewalk_params, 0}};
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::after_stay);
    Random start;
    EngineState engine = placed(*c.params, start, 25, 80);
    // One short of the period, so this very step changes the colour, from 32 to 33.
    engine.step_counter = c.params->color_period - 1;
    // Both draws push outwards, which keeps the walker in the corner.
    Random random = random_where({high, high});
    engine.random = &random;
    engine_step(engine, captured.console());
    EXPECT_EQ(engine.row * engine.col, 2000);
    EXPECT_EQ(captured.writes(), std::vector<std::string>{"\x1b[33m"});
    EXPECT_EQ(engine.grid[25][80], c.stored);
    EXPECT_EQ(engine.trail_index, 0);
  }
}

// On other grids the walker keeps inside, reaches every edge, and the last
// cell is never drawn.
TEST(EngineStep, WalksInsideOtherGrids) {
  for (Geometry g : {Geometry{10, 20}, Geometry{40, 120}}) {
    for (const SaverParams* params : {&saver1_params, &saver4_params, &shadewalk_params}) {
      CapturedConsole captured(Opening::after_stay);
      Random random;
      random.seed(2024);
      EngineState engine;
      engine_start(engine, *params, random, g);
      // Set the wrong way round, so the first step replaces them and the extremes come from places
      // the steps reached, not from the start.
      int low_row = g.rows, high_row = 1, low_col = g.cols, high_col = 1;
      for (int step = 0; step < 200000; ++step) {
        engine_step(engine, captured.console());
        ASSERT_TRUE(engine.row >= 1 && engine.row <= g.rows && engine.col >= 1 &&
                    engine.col <= g.cols)
            << engine.row << "," << engine.col;
        low_row = std::min(low_row, engine.row), high_row = std::max(high_row, engine.row);
        low_col = std::min(low_col, engine.col), high_col = std::max(high_col, engine.col);
      }
      EXPECT_EQ(low_row, 1);
      EXPECT_EQ(high_row, g.rows);
      EXPECT_EQ(low_col, 1);
      EXPECT_EQ(high_col, g.cols);
      // Just the cursor bytes are compared, so a glyph or one of shadewalk's blanks at the last
      // cell would both be caught. Colour records are shorter than this prefix and cannot equal
      // it.
      const std::string last(cursor_to(g.rows, g.cols).view());
      for (const std::string& w : captured.writes()) ASSERT_NE(w.substr(0, last.size()), last);
    }
  }
}

TEST(EngineStep, LastCellOfOtherGrids) {
  for (Geometry g : {Geometry{10, 20}, Geometry{40, 120}}) {
    CapturedConsole captured(Opening::after_stay);
    Random start;
    EngineState engine;
    engine_start(engine, saver1_params, start, g);
    engine.row = g.rows;
    engine.col = g.cols;
    Random random = random_where({high, high});
    engine.random = &random;
    engine_step(engine, captured.console());
    EXPECT_EQ(engine.row, g.rows);
    EXPECT_EQ(engine.col, g.cols);
    EXPECT_TRUE(captured.writes().empty());
    // Stored though not drawn: the empty neighbourhood gives 0, plus the direction's 1.
    EXPECT_EQ(engine.grid[g.rows][g.cols], 1);

    // Next to it the walker draws, the value counting the last cell's.
    engine.col = g.cols - 1;
    Random still = random_where({middle, middle});
    engine.random = &still;
    engine_step(engine, captured.console());
    // The last cell's 1 enters the sum twice, as the right neighbour and again through the row
    // below, which falls back onto the last row. 2 over 10 rounds to 0, and the direction's 1
    // makes the value 1, the first glyph.
    EXPECT_EQ(captured.writes(), std::vector<std::string>{at(g.rows, g.cols - 1, '\xB3')});
  }
}

// A window larger than the grid's storage gets the largest grid.
TEST(EngineStart, LargerThanTheGridHolds) {
  CapturedConsole captured(Opening::after_stay);
  Random random;
  EngineState engine;
  engine_start(engine, saver1_params, random, {300, 1000});
  EXPECT_EQ(engine.geometry.rows, max_rows);
  EXPECT_EQ(engine.geometry.cols, max_cols);
  // The walk has to stay within engine.geometry, not within the 300 x 1000 asked for, or the grid
  // would be indexed past its end.
  for (int step = 0; step < 20000; ++step) {
    engine_step(engine, captured.console());
    ASSERT_LE(engine.row, max_rows);
    ASSERT_LE(engine.col, max_cols);
  }
}

TEST(EngineStep, FiveVisitsShowTheFirstSpinnerGlyphAgain) {
  CapturedConsole captured(Opening::after_stay);
  Random start;
  EngineState engine = placed(saver4_params, start, 12, 40);
  // Copied anew for each visit, so each step sees the same two middle draws and the walker stays
  // put. engine.random points at a copy that lives for one pass of the loop only.
  const Random still = random_where({middle, middle});
  for (int visit = 0; visit < 5; ++visit) {
    Random random = still;
    engine.random = &random;
    engine_step(engine, captured.console());
  }
  EXPECT_EQ(captured.writes(),
            (std::vector<std::string>{at(12, 40, '|'), at(12, 40, '/'), at(12, 40, '-'),
                                      at(12, 40, '\\'), at(12, 40, '|')}));
  EXPECT_EQ(engine.grid[12][40], 1);
}

// The steps at which a colour record is written, and the colours.
TEST(EngineStep, ColorPeriods) {
  struct Case {
    const SaverParams* params;
    int period;
  };
  const Case cases[] = {{&saver1_params, 401},
                        {&saver2_params, 401},
                        {&saver4_params, 400},
                        {&shadewalk_params, 1200},
                        {&fillwalk_params, 640}};
  for (const Case& c : cases) {
    CapturedConsole captured(Opening::after_stay);
    Random random;
    random.seed(4321);
    EngineState engine;
    engine_start(engine, *c.params, random);
    std::vector<std::pair<int, std::string>> changes;
    for (int step = 1; step <= 2 * c.period; ++step) {
      std::size_t before = captured.writes().size();
      engine_step(engine, captured.console());
      // A colour record is ESC, "[", two digits and "m", 5 bytes in all. A cell's record is
      // longer, so the size tells them apart.
      for (std::size_t i = before; i < captured.writes().size(); ++i)
        if (captured.writes()[i].size() == 5) changes.emplace_back(step, captured.writes()[i]);
    }
    using Changes = std::vector<std::pair<int, std::string>>;
    // Two periods show that the counter starts again after a change: saver4 has records at steps
    // 400 and 800, and none between.
    EXPECT_EQ(changes, (Changes{{c.period, "\x1b[33m"}, {2 * c.period, "\x1b[34m"}})) << c.period;
  }
}

TEST(EngineStep, ColorWrapsFrom37To31) {
  CapturedConsole captured(Opening::after_stay);
  Random start;
  EngineState engine = placed(saver1_params, start, 10, 10);
  engine.color = 37;
  // saver1's period of 401 less one, so the next step completes it.
  engine.step_counter = 400;
  engine_step(engine, captured.console());
  ASSERT_FALSE(captured.writes().empty());
  // The colour goes out before the cell, so this step's glyph already appears in the new colour.
  EXPECT_EQ(captured.writes()[0], "\x1b[31m");
  EXPECT_EQ(engine.color, 31);
  EXPECT_EQ(engine.step_counter, 0);
}

TEST(EngineStart, SetsANewRun) {
  Random random;
  random.seed(99);
  EngineState engine;
  // Leaves traces of an earlier run, so a field that engine_start did not reset would show.
  engine.grid[3][3] = 9;
  engine.direction = -1;
  engine.color = 35;
  engine.step_counter = 17;
  engine.trail_index = 5;
  // The copy foretells the draws. Equal states afterwards show that engine_start took two of them,
  // the row's first.
  Random probe = random;
  double r_row = probe.draw();
  double r_col = probe.draw();
  auto [row, col] = start_position(StartRule::centre, r_row, r_col);
  engine_start(engine, shadewalk_params, random);
  EXPECT_EQ(random.state(), probe.state());
  EXPECT_EQ(engine.row, row);
  EXPECT_EQ(engine.col, col);
  EXPECT_EQ(engine.grid[3][3], 0);
  EXPECT_EQ(engine.direction, 1);
  EXPECT_EQ(engine.color, 32);
  EXPECT_EQ(engine.step_counter, 0);
  EXPECT_EQ(engine.trail_index, 0);
  // The first blanks of a run come out of these opening slots, as the trail test below shows in
  // the bytes.
  EXPECT_EQ(engine.trail[1], (std::pair<std::uint8_t, std::uint8_t>{0, 0}));
  EXPECT_EQ(engine.trail[2399], (std::pair<std::uint8_t, std::uint8_t>{0, 0}));
  EXPECT_EQ(engine.trail[2400], (std::pair<std::uint8_t, std::uint8_t>{2, 2}));
}

// The draws and blanks of a run, one entry per step that drew.
struct Walk {
  std::vector<std::string> draws;   // ESC "[rr;ccH" and the glyph of each drawn cell
  std::vector<std::string> blanks;  // ESC "[rr;ccH" of the blank after it
};

// Runs a saver from a seed and sorts its writes into cells drawn and cells blanked, both in step
// order. Entry i of one list belongs with entry i of the other when the saver writes both in each
// drawing step, as shadewalk does.
Walk walk(const SaverParams& params, int seed, int steps) {
  CapturedConsole captured(Opening::after_stay);
  Random random;
  random.seed(static_cast<std::int16_t>(seed));
  EngineState engine;
  engine_start(engine, params, random);
  for (int i = 0; i < steps; ++i) engine_step(engine, captured.console());
  Walk out;
  for (const std::string& w : captured.writes()) {
    // A cell's record has 8 bytes of cursor and one of glyph, which holds while row and column
    // take two digits, as on 25 x 80.
    if (w.size() != 9) continue;  // colour records
    // The glyph tables have no blank, so a record that ends in one is the trail's.
    if (w.back() == ' ')
      out.blanks.push_back(w.substr(0, 8));
    else
      out.draws.push_back(w);
  }
  return out;
}

TEST(Trail, BlanksTheCellDrawn2399StepsBefore) {
  Walk shade = walk(shadewalk_params, 777, 6000);
  ASSERT_EQ(shade.blanks.size(), shade.draws.size());
  ASSERT_GT(shade.draws.size(), 5000u);
  // The counts agree with a ring of slots 1 to 2400 in which a drawing step stores its place and
  // blanks that of the next slot. The first 2398 blank slots 2 to 2399, still at (0, 0); the next
  // blanks slot 2400, set to (2, 2); the one after comes round to slot 1, the first cell drawn.
  for (std::size_t i = 0; i < 2398; ++i) ASSERT_EQ(shade.blanks[i], "\x1b[00;00H") << i;
  EXPECT_EQ(shade.blanks[2398], "\x1b[02;02H");
  for (std::size_t i = 2399; i < shade.blanks.size(); ++i)
    ASSERT_EQ(shade.blanks[i], shade.draws[i - 2399].substr(0, 8)) << i;
}

TEST(Trail, FillwalkDrawsShadewalksPathWithoutBlanks) {
  // With one seed for both, any effect of the blanks on the path or on the stored values would
  // show as a difference in the draws.
  Walk shade = walk(shadewalk_params, 31, 5000);
  Walk fill = walk(fillwalk_params, 31, 5000);
  EXPECT_TRUE(fill.blanks.empty());
  EXPECT_EQ(fill.draws, shade.draws);
}

std::vector<std::string> frame_writes(Frame frame) {
  CapturedConsole captured(Opening::after_stay);
  draw_frame(captured.console(), frame);
  return captured.writes();
}

TEST(Frame, PiecesInTheirOrder) {
  std::vector<std::string> edges = frame_writes(Frame::edges_first);
  std::vector<std::string> corners = frame_writes(Frame::corners_first);
  // 78 columns at top and bottom, 23 rows at both sides and 3 corners make 156 + 46 + 3 = 205
  // writes; the corner (25, 80) is left out.
  ASSERT_EQ(edges.size(), 78u * 2 + 23 * 2 + 3);
  ASSERT_EQ(corners.size(), edges.size());

  const std::vector<std::string> edges_start = {at(1, 2, '\xCD'), at(25, 2, '\xCD'),
                                                at(1, 3, '\xCD'), at(25, 3, '\xCD')};
  const std::vector<std::string> edges_end = {at(24, 1, '\xBA'), at(24, 80, '\xBA'),
                                              at(1, 1, '\xC9'), at(1, 80, '\xBB'),
                                              at(25, 1, '\xC8')};
  EXPECT_EQ(std::vector<std::string>(edges.begin(), edges.begin() + 4), edges_start);
  EXPECT_EQ(std::vector<std::string>(edges.end() - 5, edges.end()), edges_end);
  // Top and bottom take the first 156 writes, so the sides begin at index 156.
  EXPECT_EQ(edges[156], at(2, 1, '\xBA'));

  // Here the top runs to the right while the bottom runs to the left, and the left side goes down
  // while the right side goes up. The 3 corners in front move the first side piece to 3 + 156 =
  // 159.
  const std::vector<std::string> corners_start = {
      at(1, 80, '\xBB'),  at(1, 1, '\xC9'), at(25, 1, '\xC8'), at(1, 2, '\xCD'),
      at(25, 79, '\xCD'), at(1, 3, '\xCD'), at(25, 78, '\xCD')};
  const std::vector<std::string> corners_end = {at(23, 1, '\xBA'), at(3, 80, '\xBA'),
                                                at(24, 1, '\xBA'), at(2, 80, '\xBA')};
  EXPECT_EQ(std::vector<std::string>(corners.begin(), corners.begin() + 7), corners_start);
  EXPECT_EQ(std::vector<std::string>(corners.end() - 4, corners.end()), corners_end);
  EXPECT_EQ(corners[159], at(2, 1, '\xBA'));
  EXPECT_EQ(corners[160], at(24, 80, '\xBA'));

  EXPECT_TRUE(frame_writes(Frame::none).empty());
}

// Every cell of the grid's edge but the last one, each once, with the
// corner pieces in the corners.
TEST(Frame, AtTheEdgesOfOtherGrids) {
  for (Geometry g : {Geometry{10, 20}, Geometry{40, 120}}) {
    for (Frame frame : {Frame::edges_first, Frame::corners_first}) {
      CapturedConsole captured(Opening::after_stay);
      draw_frame(captured.console(), frame, g);
      std::vector<std::string> expected;
      // The bottom skips its last column, the cell never drawn. For 10 x 20 this makes 20 + 19
      // pieces, and the sides add 2 * 8, 55 in all.
      for (int col = 1; col <= g.cols; ++col) {
        char top = col == 1 ? '\xC9' : col == g.cols ? '\xBB' : '\xCD';
        expected.push_back(at(1, col, top));
        if (col < g.cols) expected.push_back(at(g.rows, col, col == 1 ? '\xC8' : '\xCD'));
      }
      for (int row = 2; row < g.rows; ++row) {
        expected.push_back(at(row, 1, '\xBA'));
        expected.push_back(at(row, g.cols, '\xBA'));
      }
      std::vector<std::string> writes = captured.writes();
      // Sorting drops the order, which differs between the two frames, but keeps repeats, so a
      // piece missing or drawn twice still fails.
      std::sort(writes.begin(), writes.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(writes, expected) << g.rows << "x" << g.cols;
    }
  }
}

TEST(Frame, BothOrdersDrawTheSameFrame) {
  for (Frame frame : {Frame::edges_first, Frame::corners_first}) {
    test::ScreenModel screen;
    for (const std::string& w : frame_writes(frame)) screen.feed(w);
    EXPECT_EQ(screen.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
    for (int row = 2; row <= 24; ++row)
      EXPECT_EQ(screen.row(row), "\xBA" + std::string(78, ' ') + "\xBA") << row;
    EXPECT_EQ(screen.row(25), "\xC8" + std::string(78, '\xCD') + " ");
    // A drawn blank would look the same in row 25, so `written` has to tell that the cell was left
    // alone.
    EXPECT_FALSE(screen.at(25, 80).written);
    EXPECT_EQ(screen.scrolls(), 0);
  }
}

}  // namespace
}  // namespace talvenik
