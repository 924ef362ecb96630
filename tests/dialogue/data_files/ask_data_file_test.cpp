// The example program opening a data file, run as a person would on a
// terminal, where its line editor shows what is typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/data_files/data_files.hpp"
#include "support/child_run.hpp"
#include "support/temp_files.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

struct AskCase {
  // The four answers typed before these are the same in each case, so the first entry here always
  // answers the question for the data file's name.
  std::vector<std::string> typed;  // after the answers to the first four questions
  // A piece may span several rows, with "\n" between them and no blanks at the end of a row.
  std::vector<std::string> shown;
};

void PrintTo(const AskCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.typed);
}

class AskDataFileTest : public testing::TestWithParam<AskCase> {};

TEST_P(AskDataFileTest, ShowsThePreviewTheMenuAndTheChosenCode) {
  test::TempFolder folder;
  // The copy lies in the child's working folder, so the bare name typed there finds it.
  test::write_file(folder.file("meteo.dat"), test::read_file(test::fixture("meteo_t.dat")));
  test::ChildOptions options;
  options.via = test::Via::pty;
  options.cwd = folder.path().string();
  // Both folders lie in the temporary folder, so the settings of whoever runs the test play no
  // part.
  options.env = {"XDG_CONFIG_HOME=" + folder.file("config"), "HOME=" + folder.file("home")};
  // One question more or fewer in the program would shift each later answer to the wrong question.
  for (const char* line : {"", "Ada", "pw", ""}) options.input += std::string(line) + "\n";
  for (const std::string& line : GetParam().typed) options.input += line + "\n";

  const test::ChildResult result =
      test::run_program({test::built_program("examples/ask")}, options);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  test::ScreenModel screen;
  screen.feed(result.out, true);
  // The rows are joined into one string so that a piece can check that lines follow each other
  // directly. Trimming takes the blank after "=>", which is why the expected question ends in
  // "=>\n".
  std::string rows;
  for (int r = 1; r <= test::ScreenModel::rows; ++r) rows += screen.row_trimmed(r) + "\n";
  for (const std::string& piece : GetParam().shown)
    EXPECT_NE(rows.find(piece), std::string::npos) << piece << "\nin\n" << rows;
}

// Seven groups of ten columns and one of nine make 79 columns. The line end is part of it, so the
// question can be appended directly.
const std::string ruler =
    "....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....\n";

// An empty answer accepts the recognised format, which gives T. The answer "n" leads to the menu,
// where a small "l" gives M. An empty name skips the file.
INSTANTIATE_TEST_SUITE_P(
    Answers, AskDataFileTest,
    testing::Values(AskCase{{"meteo.dat", ""},
                            {"A data file to look at (an empty answer skips it)\n"
                             " ... Name of EXISTING INPUT file => meteo.dat\n"
                             "\n"
                             "\n"
                             "___First  8 lines___meteo.dat\n"
                             "1950   12   15   31  102  154  201  230  221  170   98   41   17\n"
                             "1951    8   -3   27   95  160  199  241  215  164  103   38   11\n"
                             "1952   14   19   44  110  149  188  226  230  181   90   52   20\n" +
                                 ruler + "Format is Meteorological data, correct?  <Y>/N =>\n",
                             "Data file: meteo.dat\nFormat code: T\n"}},
                    AskCase{{"meteo.dat", "n", "l"},
                            {"    Enter code for FORMAT of file => l\n",
                             "Data file: meteo.dat\nFormat code: M\n"}},
                    AskCase{{""}, {"Data file: none\nFormat code: none\n"}}));

}  // namespace
}  // namespace talvenik
