/*
 * Checks the helpers for blank-padded text with tables of cases: assigning, comparing, searching
 * and replacing control bytes. They are called directly and each case builds its own values, so
 * the order of the cases does not matter.
 */
#include "talvenik/fixed_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace talvenik {
namespace {

TEST(AssignText, PadsShortValuesAndCutsLongOnes) {
  struct Case {
    std::string_view value;
    std::string_view expected;
  } cases[] = {
      {"", "     "}, {"ab", "ab   "}, {"abcde", "abcde"}, {"abcdefg", "abcde"}, {" a", " a   "},
  };
  for (const Case& c : cases) {
    // Starts full of "x" so that leftovers show: "ab" has to give "ab   ", not "abxxx".
    FixedText<5> text("xxxxx");
    assign_text(text, c.value);
    EXPECT_EQ(text.view(), c.expected) << "value \"" << c.value << "\"";
  }
}

TEST(TextEqual, ComparesAsIfTheShorterWerePaddedWithBlanks) {
  // Only blanks count as padding. The explicit length 3 keeps the zero byte in the view, and
  // leading blanks still make a difference.
  struct Case {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"AB", "AB   ", true},
      {"AB   ", "AB", true},
      {"", "   ", true},
      {"", "", true},
      {"AB", "ABC", false},
      {"AB", " AB", false},
      {"AB ", std::string_view("AB\0", 3), false},
      {"a", "A", false},
      {"ABC", "AB", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_equal(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(TextIndex, GivesThePositionFromOneOrZero) {
  // ".OUT" starts at offset 5 of "HELLO.OUT", hence 6. Zero means not found, and an empty piece is
  // found at 1.
  struct Case {
    std::string_view text, piece;
    int position;
  } cases[] = {
      {"HELLO.OUT", ".OUT", 6}, {"HELLO.out", ".OUT", 0}, {"ABAB", "AB", 1},
      {"ABAB", "BA", 2},        {"AB", "ABC", 0},         {"AB", "", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_index(c.text, c.piece), c.position) << c.text << " / " << c.piece;
}

// Every byte: the control bytes show as "_"; the glyphs stay, or in plain
// text only the printable ASCII ones do.
TEST(MakeShowable, ControlBytesBecomeUnderscores) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  std::string glyphs = all;
  std::string plain = all;
  make_showable(glyphs);
  make_showable(plain, Shown::plain_text);
  for (int i = 0; i < 256; ++i) {
    const bool control = i < 32 || i == 127;
    EXPECT_EQ(glyphs[i], control ? '_' : all[i]) << i;
    // The test for above 126 takes in byte 127 and the whole upper half.
    EXPECT_EQ(plain[i], control || i > 126 ? '_' : all[i]) << i;
  }
  // Only the escape and bell bytes change; "[2J" stays as harmless text.
  EXPECT_EQ(showable("a\x1b[2J\a\x82"), "a_[2J_\x82");
}

}  // namespace
}  // namespace talvenik
