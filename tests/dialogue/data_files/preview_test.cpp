/*
 * Checks the bytes preview_file() writes, the count it returns and where it leaves the unit. The
 * table's cases open a fixture on unit 7, read one line to move off the top, and only then start
 * the capture; after the preview, next_line() must give the first line again. expected_bytes()
 * rebuilds the whole output from a case, so a change of layout is made there and not in the table.
 * The tests share the one unit, so each open needs the previous one closed.
 */
#include "talvenik/preview.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dialogue/data_files/data_files.hpp"
#include "support/captured_console.hpp"
#include "support/child_run.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

constexpr int unit = 7;
// Seven groups of ten columns and a last one of nine make 79, one column more than the 78 a shown
// line can fill.
constexpr std::string_view ruler_shown =
    "....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....";

// Reads on from wherever the unit stands, so the result tells its position. Trailing blanks of the
// fixed text are cut; for an all-blank line find_last_not_of() gives npos, and npos + 1 wraps to
// 0, which yields "".
std::string next_line() {
  FixedText<80> line;
  EXPECT_EQ(unit_read_line(unit, line), 0);
  return std::string(line.view().substr(0, line.view().find_last_not_of(' ') + 1));
}

// The bytes of a preview, the console starting with no line pending.
std::string expected_bytes(std::string_view header, const std::vector<std::string>& lines) {
  // Without lines neither header nor ruler is expected, so the header of such a case is not looked
  // at.
  if (lines.empty()) return "";
  std::string bytes = "\r" + std::string(header);
  // Lines are padded to 78 columns: "first" gets 73 blanks. A line in the table must not be longer
  // than 78, or the unsigned subtraction wraps.
  for (const std::string& line : lines) bytes += "\r\n" + line + std::string(78 - line.size(), ' ');
  return bytes + "\r\n" + std::string(ruler_shown);
}

struct PreviewCase {
  const char* fixture;
  int count;
  const char* header;
  // The lines as they appear on the screen, already cut to 78 columns but without the padding.
  std::vector<std::string> shown;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in failure
// messages.
void PrintTo(const PreviewCase& c, std::ostream* out) {
  *out << c.fixture << " count " << c.count;
}

class PreviewTest : public testing::TestWithParam<PreviewCase> {
 protected:
  // Runs even after a failed ASSERT has left the body, so unit 7 is free for the next case.
  void TearDown() override { unit_close(unit, true); }
};

TEST_P(PreviewTest, ShowsTheFirstLinesUnderARulerAndRewinds) {
  const PreviewCase& c = GetParam();
  ASSERT_EQ(unit_open(unit, test::fixture(c.fixture), OpenKind::existing, Access::sequential, 8192),
            0);
  FixedText<80> first;
  unit_read_line(unit, first);  // the preview must start from the top anyway
  test::CapturedConsole screen(test::Opening::fresh, false);

  const int shown = preview_file(unit, c.count);

  EXPECT_EQ(screen.bytes(), expected_bytes(c.header, c.shown));
  // The result is the number of lines shown, not the number asked for: 8 asked of a three-line
  // file gives 3.
  EXPECT_EQ(shown, static_cast<int>(c.shown.size()));
  // The empty file has no first line to come back to, and next_line() itself expects its read to
  // succeed.
  if (!c.shown.empty()) {
    EXPECT_EQ(next_line(),
              std::string_view(first).substr(0, first.view().find_last_not_of(' ') + 1));
  }
}

// The digit in column n is (n - 1) % 10, so the 78 columns that are shown end in 7.
const std::string hundred_columns =
    "0123456789012345678901234567890123456789"
    "0123456789012345678901234567890123456789"
    "01234567890123456789";

INSTANTIATE_TEST_SUITE_P(
    Files, PreviewTest,
    testing::Values(
        PreviewCase{"three_lf.dat", 8, "___First  8 lines___", {"first", "second", "third"}},
        PreviewCase{"three_crlf.dat", 8, "___First  8 lines___", {"first", "second", "third"}},
        PreviewCase{"three_no_end.dat", 8, "___First  8 lines___", {"first", "second", "third"}},
        PreviewCase{"twenty_lines.dat",
                    8,
                    "___First  8 lines___",
                    {"line 01", "line 02", "line 03", "line 04", "line 05", "line 06", "line 07",
                     "line 08"}},
        PreviewCase{"twenty_lines.dat", 2, "___First  2 lines___", {"line 01", "line 02"}},
        PreviewCase{"twenty_lines.dat", 120, "___First120 lines___",
                    [] {
                      // Asking for 120 lines of a file with 20 shows all of them, while the header
                      // still carries the 120, which fills the three columns where 8 has two
                      // blanks before it.
                      std::vector<std::string> all;
                      for (int i = 1; i <= 20; ++i)
                        all.push_back((i < 10 ? "line 0" : "line ") + std::to_string(i));
                      return all;
                    }()},
        PreviewCase{"long_line.dat", 8, "___First  8 lines___", {hundred_columns.substr(0, 78)}},
        PreviewCase{"control_bytes.dat", 8, "___First  8 lines___", {"a_b_c_d_e_g_h_i_j~k"}},
        PreviewCase{"empty.dat", 8, "", {}}));

TEST(PreviewCountTest, ZeroOrLessStillRewinds) {
  // The line skipped below is what makes the rewind visible: without it next_line() would give
  // "first" even if preview_file() did nothing.
  for (const int count : {0, -1}) {
    ASSERT_EQ(unit_open(unit, test::fixture("three_lf.dat"), OpenKind::existing, Access::sequential,
                        8192),
              0);
    FixedText<80> skipped;
    unit_read_line(unit, skipped);
    test::CapturedConsole screen(test::Opening::fresh, false);
    preview_file(unit, count);
    EXPECT_EQ(screen.bytes(), "");
    EXPECT_EQ(next_line(), "first") << "count " << count;
    // There is no TearDown here, so the unit is closed by hand before the second count opens it
    // again.
    unit_close(unit, true);
  }
}

TEST(PreviewScreenTest, RulerNumbersTheColumnsOfTheLinesAbove) {
  ASSERT_EQ(
      unit_open(unit, test::fixture("long_line.dat"), OpenKind::existing, Access::sequential, 8192),
      0);
  test::CapturedConsole screen(test::Opening::fresh, false);
  preview_file(unit, 8);
  unit_close(unit, true);

  test::ScreenModel model;
  model.feed(screen.bytes());
  EXPECT_EQ(model.row_trimmed(1), "___First  8 lines___");
  const std::string line = model.row_trimmed(2);
  const std::string ruler = model.row_trimmed(3);
  // The sizes are asserted before the loop, which indexes both strings up to column 70.
  ASSERT_EQ(line.size(), 78u);
  ASSERT_EQ(ruler.size(), 79u);
  // For column 10, index 9 holds '1' in the ruler and '9' in the line, and index 4, the fifth
  // column, holds ':'.
  for (int column = 10; column <= 70; column += 10) {
    EXPECT_EQ(ruler[column - 1], '0' + column / 10);
    EXPECT_EQ(line[column - 1], '9') << "column " << column;  // the fixture counts 0123456789
    EXPECT_EQ(ruler[column - 6], ':');
  }
}

// The error ends the process, so it has to happen in a child. Returning from the preview would
// give status 0; the missing "First" shows that the header is not written ahead of a failed read.
TEST(PreviewFailureTest, AReadErrorEndsTheProgramWithARunTimeError) {
  const test::ChildResult result = test::run_child([] {
    terminal_init(Encoding::cp437);
    console_init();
    preview_file(unit, 8);  // the unit is not connected: the read fails
    return 0;
  });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err, "");
  EXPECT_EQ(result.out.find("First"), std::string::npos);
}

}  // namespace
}  // namespace talvenik
