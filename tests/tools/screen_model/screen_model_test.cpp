/*
 * Feeds byte strings to ScreenModel and compares what it then shows: the rows as text, the cursor,
 * the scroll count and the attributes of single cells. The golden cases run one string each
 * through a fresh default screen, while the tests after them cover what needs several feeds,
 * another size or a look at the cells. Rows and columns count from 1 throughout, as in the escape
 * sequences themselves.
 */
#include "tools/screen_model/screen_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvenik::test {
namespace {

const std::string esc = "\x1b";

struct ScreenCase {
  const char* name;
  std::string bytes;
  // When true, feed turns UTF-8 into CP437 bytes; when false, each byte is taken as it is.
  bool utf8;
  std::vector<std::string> rows;  // rows 1.. as trimmed text; the rest must be blank
  int cursor_row, cursor_col;
  // How many lines the screen must have moved up by the end.
  int scrolls;
};

// Lets GoogleTest name the case in a failure instead of dumping its bytes, escape characters
// included.
void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenModelCases : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenModelCases, ShowsTheGoldenScreen) {
  const ScreenCase& c = GetParam();
  ScreenModel screen;
  screen.feed(c.bytes, c.utf8);
  for (int r = 1; r <= ScreenModel::rows; ++r) {
    // Row r is at index r - 1, and a row past the end of the list must be blank, so stray output
    // anywhere on the screen fails the case.
    std::string want = r <= static_cast<int>(c.rows.size()) ? c.rows[r - 1] : "";
    EXPECT_EQ(screen.row_trimmed(r), want) << "row " << r;
  }
  EXPECT_EQ(screen.cursor_row(), c.cursor_row);
  EXPECT_EQ(screen.cursor_col(), c.cursor_col);
  EXPECT_EQ(screen.scrolls(), c.scrolls);
}

// The last line ends in CR LF too, which leaves the cursor on the line below it. With 26 lines on
// 25 rows, the line ends after L25 and L26 each scroll once, so L3 to L26 fill rows 1 to 24 and
// row 25 is blank.
std::string many_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> rows_from(int first, int last) {
  std::vector<std::string> rows;
  for (int i = first; i <= last; ++i) rows.push_back("L" + std::to_string(i));
  return rows;
}

// Several cases turn on the pending wrap: a byte in column 80 leaves the cursor there, and only
// the next one moves to a new line. So 80 times "a" and a "b" end at row 2, column 2, and a byte
// in the last cell scrolls nothing until another follows. In the broken UTF-8 case the two bytes
// of the unfinished character take a cell each, which puts the cursor in column 4 after the "z".
// The function at the end makes the case names part of the test names, so they must be unique and
// without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ScreenModelCases,
    testing::Values(
        ScreenCase{"Text", "ab", false, {"ab"}, 1, 3, 0},
        ScreenCase{"CrLf", "ab\r\ncd", false, {"ab", "cd"}, 2, 3, 0},
        ScreenCase{"LfKeepsColumn", "ab\ncd", false, {"ab", "  cd"}, 2, 5, 0},
        ScreenCase{"FormFeedIsLineFeed", "ab\fc", false, {"ab", "  c"}, 2, 4, 0},
        ScreenCase{"CarriageReturnOverwrites", "abc\rX", false, {"Xbc"}, 1, 2, 0},
        ScreenCase{"BackspaceStopsAtColumnOne", "\b\bab\bX", false, {"aX"}, 1, 3, 0},
        ScreenCase{"PageSequence", "x\r\n\f\b \r", false, {"x"}, 3, 1, 0},
        ScreenCase{
            "CursorTo", esc + "[03;05Hx" + esc + "[1;1Hy", false, {"y", "", "    x"}, 1, 2, 0},
        ScreenCase{"ZeroAndMissingMeanOne",
                   esc + "[00;00Ha" + esc + "[;3Hb" + esc + "[Hc",
                   false,
                   {"c b"},
                   1,
                   2,
                   0},
        ScreenCase{"CursorClamped",
                   esc + "[99;99Hz",
                   false,
                   {"", "", "", "", "",
                    "", "", "", "", "",
                    "", "", "", "", "",
                    "", "", "", "", "",
                    "", "", "", "", std::string(79, ' ') + "z"},
                   25,
                   80,
                   0},
        ScreenCase{"ClearKeepsCursor", "abc" + esc + "[2Jd", false, {"   d"}, 1, 5, 0},
        ScreenCase{"ColumnEightyWrapsOnlyOnTheNextByte",
                   std::string(80, 'a') + "b",
                   false,
                   {std::string(80, 'a'), "b"},
                   2,
                   2,
                   0},
        ScreenCase{"LastCellDoesNotScroll",
                   esc + "[25;80Hz",
                   false,
                   {"", "", "", "", "",
                    "", "", "", "", "",
                    "", "", "", "", "",
                    "", "", "", "", "",
                    "", "", "", "", std::string(79, ' ') + "z"},
                   25,
                   80,
                   0},
        ScreenCase{"PastTheLastCellScrolls",
                   esc + "[25;80Hzy",
                   false,
                   {"", "", "", "", "", "", "", "", "", "", "", "",
                    "", "", "", "", "", "", "", "", "", "", "", std::string(79, ' ') + "z",
                    "y"},
                   25,
                   2,
                   1},
        ScreenCase{"LineFeedOnRow25Scrolls", many_lines(26), false, rows_from(3, 26), 25, 1, 2},
        ScreenCase{"Cp437BytesStay", "\xb0\xdb\xf9", false, {"\xb0\xdb\xf9"}, 1, 4, 0},
        ScreenCase{"Utf8BecomesCp437",
                   "\xe2\x96\x91\xe2\x96\x88\xe2\x88\x99\xe2\x95\x94",
                   true,
                   {"\xb0\xdb\xf9\xc9"},
                   1,
                   5,
                   0},
        ScreenCase{"BrokenUtf8KeptAsBytes", "\xe2\x96z", true, {"\xe2\x96z"}, 1, 4, 0},
        ScreenCase{"SgrWritesNothing", esc + "[0;1;32;40mA" + esc + "[mB", false, {"AB"}, 1, 3, 0},
        ScreenCase{"EraseToLineEnd",
                   "abcd\r\nef" + esc + "[1;3H" + esc + "[K",
                   false,
                   {"ab", "ef"},
                   1,
                   3,
                   0},
        ScreenCase{"CharacterSetAndSavedCursor",
                   "ab" + esc + "7" + esc + "(B" + esc + "[3;3Hc" + esc + "8d",
                   false,
                   {"abd", "", "  c"},
                   1,
                   4,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenModel, SgrSetsTheAttributesOfWhatFollows) {
  ScreenModel screen;
  // Attributes carry on until changed: "[35m" alters only the foreground, so B keeps bold, reverse
  // and background 40 from A. A 0 resets everything to 37 on 40 before the codes after it in the
  // same sequence apply, which is why D is concealed but not bold.
  screen.feed(esc + "[0;7;1;33;40mA" + esc + "[35mB" + esc + "[44mC" + esc + "[0;8mD" + esc +
              "[0mE");
  struct Want {
    int col, fg, bg;
    bool bold, reverse, concealed;
  };
  for (Want w : {Want{1, 33, 40, true, true, false}, Want{2, 35, 40, true, true, false},
                 Want{3, 35, 44, true, true, false}, Want{4, 37, 40, false, false, true},
                 Want{5, 37, 40, false, false, false}}) {
    const Cell& cell = screen.at(1, w.col);
    EXPECT_EQ(cell.foreground, w.fg) << "column " << w.col;
    EXPECT_EQ(cell.background, w.bg) << "column " << w.col;
    EXPECT_EQ(cell.bold, w.bold) << "column " << w.col;
    EXPECT_EQ(cell.reverse, w.reverse) << "column " << w.col;
    EXPECT_EQ(cell.concealed, w.concealed) << "column " << w.col;
  }
}

TEST(ScreenModel, CountsBellsClearsAndWrittenCells) {
  ScreenModel screen;
  // The clear leaves the cursor in place, so the move to row 2, column 2 decides where the blank
  // lands.
  screen.feed("a\a" + esc + "[2J" + esc + "[2;2H \a");
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(screen.clears(), 1);
  EXPECT_FALSE(screen.at(1, 1).written);  // the clear forgot it
  EXPECT_TRUE(screen.at(2, 2).written);   // a drawn blank counts
  EXPECT_FALSE(screen.at(2, 3).written);
}

TEST(ScreenModel, TheAlternateScreenGivesTheMainOneBack) {
  ScreenModel screen;
  // Leaves the cursor at row 2, column 3, which must come back with the main screen at the end.
  screen.feed("before\r\n$ ");
  screen.feed(esc + "[?1049h" + esc + "[?25l");
  EXPECT_TRUE(screen.on_alternate_screen());
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(screen.row_trimmed(1), "");  // a fresh screen
  screen.feed(esc + "[1;1Hpicture" + esc + "[20;20Hx");
  screen.feed(esc + "[?1049l" + esc + "[?25h");
  EXPECT_FALSE(screen.on_alternate_screen());
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.row_trimmed(1), "before");
  // The trimmed row loses the blank after "$", though the restored cursor column still counts it.
  EXPECT_EQ(screen.row_trimmed(2), "$");
  EXPECT_EQ(screen.row_trimmed(20), "");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_col(), 3);
}

TEST(ScreenModel, AnySizeClampsAndScrollsAtItsOwnEdges) {
  ScreenModel wide(40, 120);
  // The "z" in the corner leaves a wrap pending. The next move is clamped to the same cell and
  // cancels the wrap, so "y" replaces "z" and nothing scrolls.
  wide.feed(esc + "[40;120Hz" + esc + "[99;199Hy");
  EXPECT_EQ(wide.at(40, 120).ch, 'y');
  EXPECT_EQ(wide.scrolls(), 0);
  ScreenModel small(20, 60);
  // With no move between them the wrap does happen: "y" goes to a new line and pushes "z" up to
  // row 19.
  small.feed(esc + "[20;60Hzy");
  EXPECT_EQ(small.scrolls(), 1);
  EXPECT_EQ(small.row_trimmed(19), std::string(59, ' ') + "z");
  EXPECT_EQ(small.row_trimmed(20), "y");
  EXPECT_EQ(small.row(1).size(), 60u);
}

// The relative moves stop at the edges and end a pending wrap; ESC [ J
// clears from the cursor to the end of the screen.
TEST(ScreenModel, CursorMovesAndClearingToTheEnd) {
  ScreenModel screen(4, 10);
  // Ten letters fill the row and leave a wrap pending at column 10. One step left goes to column
  // 9, where "x" replaces "i"; three left and one right from column 10 lead to column 8, where "y"
  // replaces "h".
  screen.feed("abcdefghij" + esc + "[Dx" + esc + "[3D" + esc + "[Cy");
  EXPECT_EQ(screen.row_trimmed(1), "abcdefgyxj");
  // Nine up stops at row 1, one down gives row 2, and 99 right stops at column 10.
  screen.feed(esc + "[9A" + esc + "[B" + esc + "[99Cz");
  EXPECT_EQ(screen.row_trimmed(2), "         z");
  screen.feed("\r\nline 3\r\nline 4" + esc + "[2A" + esc + "[4D" + esc + "[J");
  EXPECT_EQ(screen.row_trimmed(1), "abcdefgyxj");
  EXPECT_EQ(screen.row_trimmed(2), "");  // the "z" went
  EXPECT_EQ(screen.row_trimmed(3), "");
  EXPECT_EQ(screen.row_trimmed(4), "");
}

TEST(ScreenModel, SequencesSplitAcrossFeedsAreJoined) {
  ScreenModel screen;
  // The cuts fall inside both numbers and inside a three-byte character, so the model has to keep
  // half-read digits and bytes from one feed to the next. Joined, they are a move to row 10,
  // column 20 and U+2591, which is 0xb0 in CP437.
  for (const std::string& piece : {esc + "[1", std::string("0;2"), std::string("0H"),
                                   std::string("\xe2\x96"), std::string("\x91")})
    screen.feed(piece, true);
  EXPECT_EQ(screen.at(10, 20).ch, 0xb0);
}

}  // namespace
}  // namespace talvenik::test
