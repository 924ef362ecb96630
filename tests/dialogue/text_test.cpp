/*
 * Checks the routines that measure and rewrite blank-padded text in place. Each takes a text of
 * fixed size, and the expected strings have the same length as the input, so whatever is removed
 * must be made up with blanks. Packing works on the first N positions, N being the trimmed length,
 * which is why the two are tested together.
 */
#include "talvenik/text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "talvenik/fixed_text.hpp"

namespace talvenik {
namespace {

std::string shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\0')
      out += "<NUL>";
    else if (c == '\t')
      out += "<TAB>";
    else if (c == 26)
      out += "<^Z>";
    else
      out += c;
  }
  return out;
}

TEST(TrimmedLength, FindsTheLastVisibleCharacterAndBlanksTrailingCtrlZ) {
  using namespace std::string_literals;
  // In "x^Z NUL ^Z blank" the scan from the end blanks the Ctrl-Z, passes the NUL unchanged,
  // blanks the next Ctrl-Z and stops at x: length 1. "a\x1a" "b" is split because b is a hex digit
  // and would join the escape.
  struct Case {
    std::string text;
    int length;
    std::string after;
  } cases[] = {
      {"ab\x1a  "s, 2, "ab   "s},
      {"a\x1a"
       "b"s,
       3,
       "a\x1a"
       "b"s},
      {"  \0 \0"s, 0, "  \0 \0"s},
      {"\x1a\x1a"s, 0, "  "s},
      {"ab\t "s, 3, "ab\t "s},
      {"x\x1a\0\x1a "s, 1, "x \0  "s},
      {""s, 0, ""s},
      {"abc"s, 3, "abc"s},
  };
  for (Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(trimmed_length(text), c.length) << shown(c.text);
    EXPECT_EQ(text, c.after) << shown(c.text);
  }
}

// A FixedText is measured too; a const one without the change.
TEST(TrimmedLength, OfAFixedTextConstOrNot) {
  FixedText<6> text(std::string_view("ab\x1a  ", 5));
  // The explicit length 5 keeps the NUL, where a plain literal would end; the sixth position is
  // padded with a blank.
  const FixedText<6> kept(std::string_view("ab\x1a \0", 5));
  EXPECT_EQ(trimmed_length(kept), 2);
  EXPECT_EQ(kept.view(), std::string_view("ab\x1a \0 ", 6));
  EXPECT_EQ(view_of(kept), kept.view());
  EXPECT_EQ(trimmed_length(text), 2);
  EXPECT_EQ(view_of(text), "ab    ");
}

TEST(BlankFill, SetsEveryCharacterToABlank) {
  std::string text("a\0\tz", 4);
  blank_fill(text);
  EXPECT_EQ(text, "    ");
}

TEST(PackText, PacksOutRightAlignsOrHidesByMode) {
  using namespace std::string_literals;
  // In mode "R", "12 3" has N = 4 and "123" is aligned to positions 6 to 8, so the four kept are
  // blank. Eleven packed characters do not fit in 8 and give asterisks.
  struct Case {
    std::string text;
    char mode;
    std::string after;
  } cases[] = {
      // The tab is visible to trimmed_length, so N is 6 and position 7 stays.
      {" A B\tC "s, 'L', "ABC    "s},
      {"a\0b c\x1a"s, 'L', "abc   "s},
      {"C:\\MY FILE.TXT  "s, 'L', "C:\\MYFILE.TXT   "s},
      {"   "s, 'L', "   "s},
      {"ABCDE   "s, '_', "_____   "s},
      {"A B  "s, 'x', "___  "s},
      {"AB  "s, 'l', "__  "s},
      // Mode "R": the field of 8 keeps only the first N positions.
      {"12 3      "s, 'R', "          "s},
      {"1234567 8   "s, 'R', "12345678    "s},
      {"1 2345678901"s, 'R', "********    "s},
  };
  for (Case& c : cases) {
    std::string text = c.text;
    pack_text(text, c.mode);
    EXPECT_EQ(text, c.after) << "mode " << c.mode << " on \"" << shown(c.text) << '"';
  }
}

TEST(PackText, RightAlignsIntoTheLastPositionsOfTheField) {
  // N must reach the field's end to show the aligned characters.
  std::string text = "ab      c";
  pack_text(text, 'R');
  EXPECT_EQ(text, "     abc ");
}

TEST(PackText, LooksAtNoMoreThan512Positions) {
  std::string text(600, 'x');
  text[0] = ' ';
  pack_text(text, 'L');
  // The 511 x's of the first 512 positions move left by one and leave a blank at index 511; the 88
  // beyond are neither moved nor drawn in.
  EXPECT_EQ(text.substr(0, 511), std::string(511, 'x'));
  EXPECT_EQ(text[511], ' ');
  EXPECT_EQ(text.substr(512), std::string(88, 'x'));
}

}  // namespace
}  // namespace talvenik
