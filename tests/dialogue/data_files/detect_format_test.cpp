/*
 * Checks the format recognition on whole files: fixtures, and lines built by column. Both
 * parameterised tests go through detect_on_unit, which runs detect_format on an open unit and also
 * checks that the file is back at its first line and the screen is empty. A refused EMBR5 file
 * ends the program, so that case runs in a child process and is judged by its exit code and
 * output.
 */
#include "talvenik/detect_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/data_files/data_files.hpp"
#include "support/captured_console.hpp"
#include "support/child_run.hpp"
#include "support/temp_files.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"

namespace talvenik {
namespace {

using test::blanks_every;
using test::digits_line;
using test::place;

constexpr int unit = 7;

// Reads whatever line comes next, so it gives the first line only if the unit has been rewound.
std::string first_line_read() {
  FixedText<80> line;
  EXPECT_EQ(unit_read_line(unit, line), 0);
  return std::string(line.view());
}

// Runs the recognition on an open unit; the code passed in must not matter,
// and the file must be back at its first line afterwards.
char detect_on_unit(const std::string& path) {
  EXPECT_EQ(unit_open(unit, path, OpenKind::existing, Access::sequential, 8192), 0);
  FixedText<80> first;
  const bool has_lines = unit_read_line(unit, first) == 0;
  test::CapturedConsole screen(test::Opening::fresh, false);
  char code = 'Z';
  detect_format(unit, code);
  if (has_lines) {
    EXPECT_EQ(first_line_read(), first.view()) << "not rewound";
  }
  EXPECT_EQ(screen.bytes(), "");
  unit_close(unit, true);
  return code;
}

struct FixtureCase {
  const char* fixture;
  char code;
};

// gtest calls this to print the parameter, so a failure names the file.
void PrintTo(const FixtureCase& c, std::ostream* out) {
  *out << c.fixture;
}

class DetectFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(DetectFixtureTest, GivesTheFormatOfTheFile) {
  EXPECT_EQ(detect_on_unit(test::fixture(GetParam().fixture)), GetParam().code);
}

// A blank is the expected code when no format fits.
INSTANTIATE_TEST_SUITE_P(
    Files, DetectFixtureTest,
    testing::Values(FixtureCase{"meteo_t.dat", 'T'}, FixtureCase{"measure_m.dat", 'M'},
                    FixtureCase{"index_i.dat", 'I'}, FixtureCase{"tilde_end.dat", 'C'},
                    FixtureCase{"at_line8.dat", 'C'},  // line 1 fits T, but markers come first
                    FixtureCase{"bar_start.dat", 'C'}, FixtureCase{"tilde_line9.dat", ' '},
                    FixtureCase{"tilde_inside.dat", ' '}, FixtureCase{"embr5_line13.dat", ' '},
                    FixtureCase{"twenty_lines.dat", ' '}, FixtureCase{"empty.dat", ' '}));

struct LinesCase {
  const char* what;
  std::vector<std::string> lines;
  char code;
};

void PrintTo(const LinesCase& c, std::ostream* out) {
  *out << c.what;
}

class DetectLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(DetectLinesTest, GivesTheFormatOfTheLines) {
  test::TempFolder folder;
  const std::string path = folder.file("data.dat");
  test::write_file(path, test::crlf_lines(GetParam().lines));
  EXPECT_EQ(detect_on_unit(path), GetParam().code) << GetParam().what;
}

// Thirteen groups of four digits, the last in columns 61 to 64.
const std::string t64 = blanks_every(digits_line(64), 5, 5);
// Blanks at 13, 19, ... 67; the next would be 73, just past the end.
const std::string m72 = blanks_every(digits_line(72), 13, 6);
const std::vector<std::string> eleven_notes(11, "note");

std::vector<std::string> after(std::vector<std::string> lines, const std::string& last) {
  lines.push_back(last);
  return lines;
}

// Adding blanks at 5, 10, ... 70 to m72 makes a line that fits both T and M, which shows the order
// of the two tests. Pieces placed at column 21 fall inside the group of columns 21 to 24.
INSTANTIATE_TEST_SUITE_P(
    Lines, DetectLinesTest,
    testing::Values(
        LinesCase{"T on 64 columns: column 65 counts as blank", {t64}, 'T'},
        LinesCase{"the same pattern on 63 columns", {t64.substr(0, 63)}, ' '},
        LinesCase{"a tab in column 10 is not a blank", {place(t64, 10, "\t")}, ' '},
        LinesCase{"a letter in column 9", {place(t64, 9, "A")}, ' '},
        LinesCase{"a slash in column 64", {place(t64, 64, "/")}, ' '},
        LinesCase{"columns 1 to 8 may hold anything", {place(t64, 1, "ABC/ FGH")}, 'T'},
        LinesCase{"signs, points, commas and tabs are numeric", {place(t64, 21, "-,.+")}, 'T'},
        LinesCase{"a tab inside a value is numeric", {place(t64, 21, "\t")}, 'T'},
        LinesCase{"M on 72 columns", {m72}, 'M'},
        LinesCase{
            "M needs column 73 blank", {place(blanks_every(digits_line(80), 13, 6), 73, "1")}, ' '},
        LinesCase{"T is tried before M", {blanks_every(m72, 5, 5)}, 'T'},
        LinesCase{"9990 at column 11", {place(digits_line(80), 11, "9990")}, 'I'},
        LinesCase{"9990 at column 74", {place(digits_line(80), 74, "9990")}, 'I'},
        LinesCase{"9990 at column 12", {place(digits_line(80), 12, "9990")}, ' '},
        LinesCase{"9990 at column 75", {place(digits_line(80), 75, "9990")}, ' '},
        LinesCase{"a numeric line 12 is seen", after(eleven_notes, t64), 'T'},
        LinesCase{"a numeric line 13 is not", after(after(eleven_notes, "note"), t64), ' '},
        LinesCase{"an unmatched numeric line, then a match", {digits_line(80), m72}, 'M'},
        LinesCase{"a marker before trailing blanks", {"ABC 1950 ~   "}, 'C'},
        LinesCase{"an @ as the last character", {"x", "ABC 1950@"}, 'C'},
        LinesCase{"a line of blanks", {"        "}, ' '}));

// The recognition in a child process, which the EMBR5 message ends.
test::ChildResult detect_in_child(const std::string& path) {
  // The exit code tells the endings apart: 90 if the file did not open, 91 if detect_format
  // returned, 1 for the expected end.
  return test::run_child([&] {
    terminal_init(Encoding::cp437);
    console_init();
    if (unit_open(unit, path, OpenKind::existing, Access::sequential, 8192) != 0) return 90;
    char code = ' ';
    detect_format(unit, code);
    return 91;
  });
}

TEST(DetectEmbr5Test, RefusesTheSiblingFormatWithAClosingMessage) {
  test::TempFolder folder;
  const std::string fifth = folder.file("fifth.dat");
  // The sixth line alone would give T, so the refusal must come from the fifth.
  test::write_file(fifth, test::crlf_lines({"a", "b", "c", "d", "EMBR5 FORMAT data", t64}));
  for (const std::string& path : {test::fixture("embr5.dat"), fifth}) {
    const test::ChildResult result = detect_in_child(path);
    EXPECT_EQ(result.exit_code, 1) << path;
    EXPECT_NE(result.out.find(std::string(19, ' ') + "File is EMBR5 FORMAT \a"), std::string::npos)
        << result.out;
  }
}

TEST(DetectEmbr5Test, MarkersAreSeenFirst) {
  test::TempFolder folder;
  const std::string marked = folder.file("marked.dat");
  test::write_file(marked, test::crlf_lines({"EMBR5 FORMAT", "ABC 1950 ~"}));
  EXPECT_EQ(detect_on_unit(marked), 'C');
}

}  // namespace
}  // namespace talvenik
