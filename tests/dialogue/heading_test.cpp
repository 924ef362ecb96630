/*
 * Checks, byte for byte, what headings, rule lines and the help page send to the console, with
 * screen colours and without. The tests share the global screen_state, which holds the colour
 * strings and the rule's two-character pattern, so each one resets it to {} before making its own
 * settings. The output tests then capture a single call that starts on a line already open, which
 * is why expected bytes begin with "\r\n" to leave that line or "\r" to stay on it.
 */
#include "talvenik/heading.hpp"

#include <gtest/gtest.h>

#include <string>

#include "dialogue_fixture.hpp"
#include "support/captured_console.hpp"
#include "talvenik/help.hpp"
#include "talvenik/screen_state.hpp"

namespace talvenik {
namespace {

using test::CapturedConsole;

const std::string text_color = "\x1b[0;37;44m";
const std::string clear = "\x1b[2J\x1b[H";
// After screen_state = {} the rule pattern is two NUL bytes, so a rule is 78 NULs. The count
// constructor keeps them, where a string literal would end at the first.
const std::string rule(78, '\0');
std::string blanks(int n) {
  return std::string(n, ' ');
}

TEST(ScreenState, DefaultColorsAreEnabledAndLeaveTheRulePattern) {
  screen_state = {};
  // Set before set_default_colors() so that the checks at the end can show the call leaves it
  // alone.
  screen_state.rule_pattern = {'-', '='};
  set_default_colors();
  const std::string expected[] = {"+\x1b[0;37;44m", " \x1b[1;33;44m", "+\x1b[0;37;40m"};
  const ColorString* strings[] = {&screen_state.text_color, &screen_state.typing_color,
                                  &screen_state.exit_color};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(color_enabled(*strings[i]));
    // Eleven bytes are one leading carriage control character, '+' or a blank, plus the ten of the
    // escape sequence. Bytes after them are not compared.
    EXPECT_EQ(std::string(strings[i]->data(), 11), expected[i]);
  }
  EXPECT_EQ(screen_state.rule_pattern[0], '-');
  EXPECT_EQ(screen_state.rule_pattern[1], '=');
  screen_state = {};
  EXPECT_FALSE(color_enabled(screen_state.text_color));
}

struct HeadingCase {
  std::string text;
  // Up to two letters. Their order does not matter for B or R, but it does for '|': in first place
  // it gives an empty line before the text, in second place one after it.
  std::string options;
  bool colors;
  std::string bytes;  // after a line that is already open
};

TEST(WriteHeading, OptionsAndAlignments) {
  const std::string five = "HELLO";
  const std::string long_text(85, 'W');
  // The centred margins below equal (78 - width) / 2, rounded down: 5 letters give 36 blanks, 1
  // letter gives 38, and "A B C ", 6 wide with its trailing blank, gives 36. R beats L when both
  // are present, and Z writes the rule in place of the text.
  const HeadingCase cases[] = {
      // Clearing: the colour record keeps to the line, or an empty line.
      {" ", "B_", true, "\r" + text_color + clear},
      {" ", "B_", false, "\r\n"},
      {" ", "_B", true, "\r" + text_color + clear},
      {" ", "BZ", true, "\r" + text_color + clear + "\r\n" + rule},
      {" ", "BZ", false, "\r\n\r\n" + rule},
      {" ", "Z|", true, "\r\n" + rule + "\r\n"},
      {" ", "|Z", false, "\r\n\r\n" + rule},
      // A blank plain heading writes nothing; a blank spaced one its margin.
      {" ", "__", true, ""},
      {" ", "D_", false, "\r\n" + blanks(38)},
      // Five letters: centred from column 37, right in 75-79, left from 1.
      {five, "__", false, "\r\n" + blanks(36) + five},
      {five, "R_", false, "\r\n" + blanks(74) + five},
      {five, "_R", false, "\r\n" + blanks(74) + five},
      {five, "L_", false, "\r\n" + five},
      {five, "RL", false, "\r\n" + blanks(74) + five},
      {"   " + five + "  ", "__", false, "\r\n" + blanks(36) + five},
      {five, "||", false, "\r\n\r\n" + blanks(36) + five + "\r\n"},
      {five, "B|", true, "\r" + text_color + clear + "\r\n" + blanks(36) + five + "\r\n"},
      // Spaced: three letters put the first in column 37; "Z" wins over "D".
      {"ABC", "D_", false, "\r\n" + blanks(36) + "A B C "},
      {"ABC", "DZ", false, "\r\n" + rule},
      {"ABC", "RD", false, "\r\n" + blanks(75) + "A B C "},
      // A single letter is a heading too.
      {"X", "__", false, "\r\n" + blanks(38) + "X"},
      // 79 characters or more start in column 1 whatever the alignment.
      {std::string(79, 'V'), "__", false, "\r\n" + std::string(79, 'V')},
      {std::string(79, 'V'), "R_", false, "\r\n" + std::string(79, 'V')},
      {long_text, "__", false, "\r\n" + long_text},
      // Letters that are no option do nothing.
      {five, "xy", false, "\r\n" + blanks(36) + five},
      {five, "", false, "\r\n" + blanks(36) + five},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" options \"" + c.options + "\"");
    // Drops the colours of the case before. It must precede set_default_colors(), which would
    // otherwise be undone.
    screen_state = {};
    if (c.colors) set_default_colors();
    // A new capture for each case, so bytes() holds the output of one heading only.
    CapturedConsole captured(test::Opening::line_pending);
    write_heading(c.text, c.options);
    EXPECT_EQ(captured.bytes(), c.bytes);
  }
}

TEST(WriteHeading, RuleLineRepeatsThePattern) {
  screen_state = {};
  screen_state.rule_pattern = {'-', '='};
  CapturedConsole captured(test::Opening::line_pending);
  write_heading(" ", "Z_");
  std::string expected = "\r\n";
  // 39 pairs fill the same 78 columns as the NUL rule.
  for (int i = 0; i < 39; ++i) expected += "-=";
  EXPECT_EQ(captured.bytes(), expected);
  // Keeps the '-=' pattern from reaching a later test in the same process.
  screen_state = {};
}

// Each line carries its line end in front, so the page can follow a rule whose line is still open.
// The doubled "\r\n" at the start makes an empty line there, and the last one makes another before
// the closing rule.
std::string help_text() {
  return "\r\n"
         "\r\nGENERAL INFORMATION ABOUT THE TALVENIK PROGRAM LIBRARY"
         "\r\n"
         "\r\nA prompt on the screen ending with  =>  requests a response from you."
         "\r\nYour response may be in either upper or lower case letters."
         "\r\nThe symbol <CR> means the ENTER or RETURN key."
         "\r\nDefault responses are displayed within angle brackets < > and are obtained"
         "\r\n  by simply pressing the ENTER key without typing anything, for example:"
         "\r\n  <Y>/N =>  indicates that pressing the ENTER key is a reply of YES."
         "\r\nResponding to any prompt with a slash (/) exits the program."
         "\r\nResponding with a reverse apostrophe (`) allows you in the PC version to"
         "\r\n  give a DOS command within the program; for example, DIR for a Directory."
         "\r\nResponding with a tilde (~) allows you to change screen colors."
         "\r\n";
}

TEST(ShowHelp, PageBytesWithAndWithoutColors) {
  const std::string framed_end = "\r\n" + rule + "\r\n";
  struct Case {
    bool colors;
    std::string bytes;
  } cases[] = {
      {true, "\r" + text_color + clear + "\r\n" + rule + help_text() + framed_end},
      {false, "\r\n\r\n" + rule + help_text() + framed_end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors ? "colours" : "no colours");
    // The colour case runs first, so without this reset its colours would still be on in the
    // second.
    screen_state = {};
    if (c.colors) set_default_colors();
    CapturedConsole captured(test::Opening::line_pending);
    show_help();
    EXPECT_EQ(captured.bytes(), c.bytes);
    if (!c.colors) {
      // The comparison above covers this too, but a separate check names the cause when an escape
      // sequence slips into plain output.
      EXPECT_EQ(captured.bytes().find('\x1b'), std::string::npos);
    }
  }
  screen_state = {};
}

}  // namespace
}  // namespace talvenik
