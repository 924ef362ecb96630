// saver3: the dot field record by record, then the bouncing spinner.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "saver_run.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik::test {
namespace {

// The buffer holds two digits and the terminating zero, so n must lie in 0 to 99; the callers pass
// at most 80. 7 gives "07".
std::string two_digits(int n) {
  char text[3];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The bytes after the start-up screen and the answer (pipes), cp437.
std::string after_answer(const std::string& out) {
  const SaverProgram& saver3 = saver_program("saver3");
  // The qualifier picks the two-argument after_answer of saver_run.cpp, not this function of the
  // same name.
  std::string prefix = start_up_screen(saver3) + test::after_answer(saver3, Via::pipes);
  EXPECT_EQ(out.substr(0, prefix.size()), prefix);
  return out.substr(prefix.size());
}

constexpr size_t dot_record_size = 10;   // CR ESC [ rr ; cc H dot
constexpr size_t step_record_size = 15;  // CR ESC [ rr ; cc H ESC [ 4 d m glyph

TEST(Saver3, DotFieldIs2025RecordsColumnByColumn) {
  for (const char* seed : {"1", "94114"}) {
    std::string rest =
        after_answer(run_saver("saver3", {"--seed", seed, "--steps", "0", "--cp437"}).out);
    // Columns 0 to 80 times rows 0 to 24 make 81 * 25 = 2025 records, so 20252 bytes in all.
    ASSERT_EQ(rest.size(), 2025 * dot_record_size + 2) << "2025 dots and the closing line break";
    int small = 0, large = 0;
    size_t at = 0;
    for (int col = 0; col <= 80; ++col) {
      // The row runs fastest and `at` moves with it: row 2 of column 3 is record 3 * 25 + 2 = 77,
      // at byte 770.
      for (int row = 0; row <= 24; ++row, at += dot_record_size) {
        std::string record = rest.substr(at, dot_record_size);
        std::string where = "\r" + esc + "[" + two_digits(row) + ";" + two_digits(col) + "H";
        ASSERT_EQ(record.substr(0, 9), where) << "record " << at / dot_record_size;
        unsigned char dot = record[9];
        ASSERT_TRUE(dot == 0xFA || dot == 0xF9) << "dot byte " << int(dot);
        (dot == 0xFA ? small : large)++;
      }
    }
    EXPECT_EQ(rest.substr(at), "\r\n");
    // Each count should be near 1012 with a standard deviation of 22.5, so 800 lies more than nine
    // deviations below.
    EXPECT_GT(small, 800);  // a fair coin over 2025 throws
    EXPECT_GT(large, 800);
  }
}

TEST(Saver3, DotFieldCoversRowsOneTo24InReverseYellow) {
  ChildResult r = run_saver("saver3", {"--seed", "5", "--steps", "0"});
  ScreenModel screen;
  screen.feed(r.out, true);
  EXPECT_EQ(screen.scrolls(), 0);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = screen.at(row, col);
      // The field's rows end at 24, so nothing may touch the last line. Row 0 and column 0 land on
      // row 1 and column 1, which is why 81 by 25 records fill only 80 by 24 cells.
      if (row == 25) {
        EXPECT_FALSE(cell.written) << "row 25 col " << col;
        continue;
      }
      ASSERT_TRUE(cell.ch == 0xFA || cell.ch == 0xF9) << row << "," << col;
      EXPECT_TRUE(cell.reverse && cell.bold);
      // The model keeps the colours as they were set and reverse as a flag of its own, so this is
      // still yellow on black.
      EXPECT_EQ(cell.foreground, 33);
      EXPECT_EQ(cell.background, 40);
    }
  }
}

TEST(Saver3, WalkBouncesWithTheSpinner) {
  for (const char* seed : {"2", "31337", "-7"}) {
    const int steps = 20000;
    std::string rest = after_answer(
        run_saver("saver3", {"--seed", seed, "--steps", std::to_string(steps), "--cp437"}).out);
    ASSERT_EQ(rest.size(), 2025 * dot_record_size + steps * step_record_size + 2);
    std::string walk = rest.substr(2025 * dot_record_size);
    // The walk starts in the middle of the field, so even the first record must lie within one
    // cell of 12,40.
    int row = 12, col = 40;
    for (int step = 0; step < steps; ++step) {
      std::string record = walk.substr(step * step_record_size, step_record_size);
      ASSERT_EQ(record.substr(0, 3), "\r" + esc + "[") << "step " << step;
      int next_row = std::atoi(record.substr(3, 2).c_str());
      int next_col = std::atoi(record.substr(6, 2).c_str());
      EXPECT_EQ(record[5], ';');
      EXPECT_EQ(record.substr(8, 4), "H" + esc + "[4");
      EXPECT_TRUE(record[12] >= '0' && record[12] <= '7') << "background digit";
      EXPECT_EQ(record[13], 'm');
      // The four glyphs repeat: step 0 draws the bar, step 3 the backslash, step 4 the bar again.
      EXPECT_EQ(record[14], "|/-\\"[step % 4]) << "step " << step;
      // Each axis is checked by itself, so a diagonal step passes, and so does one that stays put
      // on an axis.
      ASSERT_LE(std::abs(next_row - row), 1) << "step " << step;
      ASSERT_LE(std::abs(next_col - col), 1) << "step " << step;
      ASSERT_TRUE(next_row >= 0 && next_row <= 24 && next_col >= 0 && next_col <= 80)
          << record.substr(3, 5);
      // Moves on only after the checks, which need the previous position.
      row = next_row, col = next_col;
    }
    EXPECT_EQ(walk.substr(steps * step_record_size), "\r\n");
  }
}

// A long walk bounces off the edges without ever reaching row 25.
TEST(Saver3, LongWalkNeverScrolls) {
  ChildResult r = run_saver("saver3", {"--seed", "11", "--steps", "200000"});
  ScreenModel screen;
  screen.feed(r.out, true);
  EXPECT_EQ(screen.scrolls(), 0);
  for (int col = 1; col <= 80; ++col) EXPECT_FALSE(screen.at(25, col).written);
}

}  // namespace
}  // namespace talvenik::test
