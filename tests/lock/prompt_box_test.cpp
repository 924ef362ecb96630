/*
 * Feeds the bytes of the prompt box to a screen model and checks where the box lands, what it
 * shows and how it fits a small window. The tests on control characters search the bytes
 * themselves instead, because a sequence that got through would act on a screen and not show as
 * text.
 */
#include "lock/prompt_box.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

TEST(PromptBox, SitsInTheMiddleWithTheUserThePromptAndTheMessages) {
  PromptBox box{.title = "ada@engine", .messages = {"Wrong password"}};
  test::ScreenModel screen(25, 80);
  screen.feed(prompt_box_bytes(box, 25, 80, Encoding::ascii));
  // Rows count from 1, so -1 means not found. The title's row is the anchor for the rest: the
  // frame's top is 2 rows above it, the prompt 2 below and the first message 4 below.
  int title_row = -1;
  for (int row = 1; row <= 25; ++row)
    if (screen.row(row).find("ada@engine") != std::string::npos) title_row = row;
  ASSERT_GE(title_row, 0);
  EXPECT_NE(screen.row(title_row + 2).find("Password:"), std::string::npos);
  EXPECT_NE(screen.row(title_row + 4).find("Wrong password"), std::string::npos);
  const std::string top = screen.row_trimmed(title_row - 2);
  const std::size_t left = top.find('+');
  const std::size_t right = top.rfind('+');
  ASSERT_NE(left, std::string::npos);
  // As many columns left of the frame as right of it: with corners at 20 and 59, 80 - 59 - 1 is
  // 20.
  EXPECT_EQ(left, 80 - right - 1) << "not centred: " << top;
  EXPECT_GE(title_row - 2, 8);
  EXPECT_LE(title_row - 2, 10);
}

// One mark after the prompt while anything is typed; the rest of the box
// stays as it was.
TEST(PromptBox, AMarkSaysThatSomethingIsTyped) {
  for (Encoding encoding : {Encoding::ascii, Encoding::utf8}) {
    SCOPED_TRACE(encoding == Encoding::ascii ? "ascii" : "utf8");
    const bool utf8 = encoding == Encoding::utf8;
    const std::string mark = utf8 ? "\xFE" : "#";  // the screen's rows are code page 437
    test::ScreenModel empty(25, 80), typed(25, 80);
    empty.feed(prompt_box_bytes({.title = "ada@engine", .messages = {}}, 25, 80, encoding), utf8);
    typed.feed(
        prompt_box_bytes({.title = "ada@engine", .typed = true, .messages = {}}, 25, 80, encoding),
        utf8);
    int prompt_row = 0;
    for (int row = 1; row <= 25; ++row) {
      if (empty.row(row).find("Password:") != std::string::npos) {
        prompt_row = row;
        // Two blanks: the one after the prompt and the place where the mark would stand.
        EXPECT_NE(empty.row(row).find("Password:  "), std::string::npos) << empty.row(row);
        EXPECT_NE(typed.row(row).find("Password: " + mark + " "), std::string::npos)
            << typed.row(row);
      } else {
        EXPECT_EQ(empty.row(row), typed.row(row)) << "row " << row;
      }
    }
    // Without this, a box that shows no prompt at all would pass, as its rows would only be
    // compared with each other.
    EXPECT_NE(prompt_row, 0);
  }
}

TEST(PromptBox, MessagesCannotMoveTheCursorOrChangeModes) {
  // ESC, ESC and BEL each become one "?"; the printable rest of the sequences stays as plain text.
  PromptBox box{.title = "u@h", .messages = {"a\x1b[2J\x1b]0;title\x07z"}};
  const std::string bytes = prompt_box_bytes(box, 25, 80, Encoding::utf8);
  EXPECT_NE(bytes.find("a?[2J?]0;title?z"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
}

// PAM's text is UTF-8: U+009B is CSI to VTE's terminals.
TEST(PromptBox, MessagesCannotUseC1Controls) {
  // Each C1 control is two bytes but gives one "?", while \xc3\xa9 passes whole, so the text is
  // judged by characters and not by bytes. The literal is split because a hex escape would take
  // the digit after it as its own.
  PromptBox box{.title = "u@h",
                .messages = {"a\xc2\x9b"
                             "2J\xc2\x9d"
                             "0;t\xc2\x9c\xc3\xa9z"}};
  const std::string bytes = prompt_box_bytes(box, 25, 80, Encoding::utf8);
  EXPECT_NE(bytes.find("a?2J?0;t?\xc3\xa9z"), std::string::npos);
  EXPECT_EQ(bytes.find("\xc2\x9b"), std::string::npos);
}

TEST(PromptBox, ALongMessageIsCutToAWindowOfTwentyColumns) {
  PromptBox box{.title = "u@h",
                .prompt = std::string(300, 'p'),
                .typed = true,
                .messages = {std::string(300, 'm')}};
  test::ScreenModel screen(10, 20);
  screen.feed(prompt_box_bytes(box, 10, 20, Encoding::ascii));
  // A line that ran on past the last column could push the window up from its bottom row.
  EXPECT_EQ(screen.scrolls(), 0);
  for (int row = 1; row <= 10; ++row) EXPECT_LE(screen.row_trimmed(row).size(), 20u);
}

}  // namespace
}  // namespace talvenik
