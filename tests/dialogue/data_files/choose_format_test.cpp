/*
 * Checks choose_format, which previews a data file, guesses its format, asks for confirmation and
 * otherwise offers a menu. Most tests go through choose, which opens the file in a child process,
 * types the answers and returns the chosen code as exit status, because some answers end the
 * program. The last test runs in the test process, since it looks at the global preview_count.
 */
#include "talvenik/choose_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/data_files/data_files.hpp"
#include "support/captured_console.hpp"
#include "support/child_options.hpp"
#include "support/child_run.hpp"
#include "support/in_process.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/preview.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"

namespace talvenik {
namespace {

constexpr int unit = 7;
// Exit status for a file not left at its start. No test expects the code R, so it cannot pass for
// a result.
constexpr int not_rewound = 'R';

// The menu as it reaches a console whose line is pending.
const std::string menu_bytes =
    "\r\nFORMAT"
    "\r\n <C> Compact or Precision"
    "\r\n  M: Measurements  .01 precision"
    "\r\n  L: Measurements .001 precision"
    "\r\n  I: Indices or chronology"
    "\r\n  A: Accurite measurements"
    "\r\n  T: Meteorological (Year + 12 data values on a line)"
    "\r\n  S: Spreadsheet or delimited columns  (Convert format with Program MORV)"
    "\r\n  1: One column of values"
    "\r\n  2: Two columns: year, value"
    "\r\n  V: Two columns: value, year"
    "\r\n  -: Not data"
    "\r\n  \\: Close file"
    "\r\n    Enter code for FORMAT of file => ";

// Runs choose_format with the typed lines, by default over a terminal (where
// reads and writes share the console's line state); the exit status is the
// code it gives, unless the program ended on its own.
test::ChildResult choose(const std::string& path, const std::string& typed,
                         test::Via via = test::Via::pty) {
  return test::run_child(
      [&] {
        terminal_init(Encoding::cp437);
        console_init();
        if (unit_open(unit, path, OpenKind::existing, Access::sequential, 8192) != 0) return 90;
        FixedText<80> first, again;
        // Moves the file past its first line before the call. Reading that same line again
        // afterwards proves that choose_format rewinds; an empty file has no line to compare, so
        // the check is skipped for it.
        const bool has_lines = unit_read_line(unit, first) == 0;
        // Z is not on the menu, so a call that never sets the code is noticed.
        char code = 'Z';
        choose_format(unit, code);
        if (has_lines && (unit_read_line(unit, again) != 0 || again.view() != first.view())) {
          return not_rewound;
        }
        return static_cast<int>(static_cast<unsigned char>(code));
      },
      test::child_options(typed, "", via));
}

// exit_code is the character code of the format, or 1 where the program ends itself with a closing
// message.
struct ChooseCase {
  const char* fixture;
  const char* typed;
  int exit_code;
  std::vector<std::string> shown;
  std::vector<std::string> not_shown;
};

// The conversion to std::string makes the line ends print as escapes, in quotes, and not the
// pointer.
void PrintTo(const ChooseCase& c, std::ostream* out) {
  *out << c.fixture << " typed " << testing::PrintToString(std::string(c.typed));
}

class ChooseFormatTest : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseFormatTest, GivesTheConfirmedOrChosenCode) {
  const ChooseCase& c = GetParam();
  const test::ChildResult result = choose(test::fixture(c.fixture), c.typed);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.out << result.err;
  for (const std::string& piece : c.shown) {
    EXPECT_NE(result.out.find(piece), std::string::npos) << piece << "\nin\n" << result.out;
  }
  for (const std::string& piece : c.not_shown) {
    EXPECT_EQ(result.out.find(piece), std::string::npos) << piece << "\nin\n" << result.out;
  }
}

// The record of a closing message and the stop after it.
std::string closing(const std::string& message) {
  return std::string(19, ' ') + message + " \a\r\n \r\n";
}

// Joined with menu_bytes in the cases below, it also shows that the menu follows the question with
// nothing in between.
const std::string confirm_c = "\r\nFormat is Compact or Precision, correct?  <Y>/N => ";

// An empty file gives the bar without a question. At the confirmation only n and N refuse, so x
// accepts the guess like an empty answer. No guess is made for twenty_lines.dat: its menu comes at
// once, and an empty answer there takes the default C.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChooseFormatTest,
    testing::Values(
        ChooseCase{"empty.dat", "", '|', {}, {"First", "Format is", "FORMAT"}},
        ChooseCase{"tilde_end.dat", "\n", 'C', {"___First  8 lines___", confirm_c}, {"FORMAT"}},
        ChooseCase{"tilde_end.dat", "y\n", 'C', {confirm_c}, {"FORMAT"}},
        ChooseCase{"tilde_end.dat", "x\n", 'C', {confirm_c}, {"FORMAT"}},
        ChooseCase{"tilde_end.dat", "n\nl\n", 'M', {confirm_c + menu_bytes}, {}},
        ChooseCase{"tilde_end.dat", "N\n\\\n", '\\', {confirm_c + menu_bytes}, {}},
        ChooseCase{"meteo_t.dat",
                   "\n",
                   'T',
                   {"\r\nFormat is Meteorological data, correct?  <Y>/N => "},
                   {"FORMAT"}},
        ChooseCase{
            "measure_m.dat", "\n", 'M', {"\r\nFormat is Measurements, correct?  <Y>/N => "}, {}},
        ChooseCase{"index_i.dat",
                   "\n",
                   'I',
                   {"\r\nFormat is Indices or chronology, correct?  <Y>/N => "},
                   {}},
        ChooseCase{"twenty_lines.dat", "\n", 'C', {menu_bytes}, {"Format is"}},
        // A closing message stands from column 20, and ends the program at
        // once: the work could not be done, status 1.
        ChooseCase{"twenty_lines.dat",
                   "s\n",
                   1,
                   {"\r\n" + closing("Reformat column file with Program MORV")},
                   {}},
        ChooseCase{
            "embr5.dat", "", 1, {closing("File is EMBR5 FORMAT")}, {"First", "FORMAT\r\n"}}));

TEST(ChooseFormatMenuTest, EveryMenuCodeComesBackAsItsFormat) {
  // Small letters count as capitals, and L gives M because both are measurements. S is left out
  // since it ends the program.
  const std::vector<std::pair<std::string, int>> answers{
      {"c", 'C'}, {"m", 'M'}, {"L", 'M'}, {"i", 'I'}, {"a", 'A'},  {"t", 'T'},
      {"1", '1'}, {"2", '2'}, {"v", 'V'}, {"-", '-'}, {"\\", '\\'}};
  for (const auto& [typed, code] : answers) {
    const test::ChildResult result = choose(test::fixture("twenty_lines.dat"), typed + "\n");
    EXPECT_EQ(result.exit_code, code) << "answer " << typed;
  }
}

TEST(ChooseFormatMenuTest, AnUnknownAnswerRingsAndShowsPreviewAndMenuAgain) {
  // n refuses the guess and brings the first menu, x and q are unknown, and 2 is accepted. That
  // makes two rings and three menus, and three previews: one before the guess and one after each
  // unknown answer.
  const test::ChildResult result = choose(test::fixture("tilde_end.dat"), "n\nx\nq\n2\n");
  EXPECT_EQ(result.exit_code, '2');
  EXPECT_EQ(test::count_of(result.out, "\r\n>> Unknown!  Select format\a"), 2);
  EXPECT_EQ(test::count_of(result.out, "___First  8 lines___"), 3);
  EXPECT_EQ(test::count_of(result.out, menu_bytes), 3);
  EXPECT_EQ(test::count_of(result.out, "Format is"), 1) << "the guess is asked once only";
}

TEST(ChooseFormatMenuTest, EndOfInputEndsTheProgramInsteadOfAskingForever) {
  const test::ChildResult result =
      choose(test::fixture("twenty_lines.dat"), "x\n", test::Via::pipes);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(test::count_of(result.out, menu_bytes), 2);
}

// A program reads the lines shown from preview_count right after the call.
TEST(ChooseFormatMenuTest, LeavesTheLinesShownInPreviewCount) {
  terminal_init(Encoding::cp437);
  const struct {
    const char* fixture;
    int shown;
  } cases[] = {{"twenty_lines.dat", 8}, {"empty.dat", 0}, {"tilde_end.dat", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    test::CapturedConsole screen;
    // One answer is enough: twenty_lines.dat takes it at the menu, tilde_end.dat at the
    // confirmation, and empty.dat asks nothing.
    test::ScriptedKeyboard keyboard({"1"});
    ASSERT_EQ(
        unit_open(unit, test::fixture(c.fixture), OpenKind::existing, Access::sequential, 8192), 0);
    // Clears the count of the previous case, so that a call which does not set it fails, even for
    // the empty file that expects 0.
    preview_count = -1;
    char code = ' ';
    choose_format(unit, code);
    EXPECT_EQ(preview_count, c.shown);
    // The next case opens another file on the same unit.
    unit_close(unit, true);
  }
}

}  // namespace
}  // namespace talvenik
