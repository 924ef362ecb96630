#include "lock/line_editor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace talvenik {
namespace {

struct Edited {
  LineEditor::Event event = LineEditor::Event::none;
  std::string line;
  bool overflowed = false;
};

// Feeds the keys into a line of `capacity` bytes, up to the first Enter or Esc.
Edited edit(std::string_view keys, std::size_t capacity = 16) {
  std::string buffer(capacity, '\0');
  LineEditor editor(buffer);
  LineEditor::Fed fed = editor.feed(keys);
  return {fed.event, std::string(editor.line().begin(), editor.line().end()), editor.overflowed()};
}

using Event = LineEditor::Event;

TEST(LineEditor, KeysEditTheLine) {
  struct Case {
    std::string_view keys;
    Event event;
    std::string line;
  } cases[] = {
      {"secret\r", Event::enter, "secret"},
      {"secret\n", Event::enter, "secret"},
      {"secrex\x7ft", Event::none, "secret"},
      {"secrex\bt\r", Event::enter, "secret"},
      {"wrong\x15right\r", Event::enter, "right"},
      {"\x7f\x7f"
       "a",
       Event::none, "a"},
      // Control keys and NUL type nothing; neither do escape sequences.
      {std::string_view("a\x03\x1c\x1a\x04\x13\x11\0\tb", 10), Event::none, "ab"},
      {"a\x1b[A\x1b[1;5Cb\x1bOPc", Event::none, "abc"},
      {"a\x1b[<0;12;3Mb", Event::none, "ab"},  // a mouse report
      {"a\x1bxb", Event::none, "ab"},          // Alt-x
      {"ab\x1b\x1b", Event::escape, "ab"},     // the first Esc was the key alone
      // Backspace takes back a whole UTF-8 character.
      {"p\xc3\xa4\x7f", Event::none, "p"},
      {"\xe2\x82\xac\xff\x7f", Event::none, "\xe2\x82\xac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys));
    Edited edited = edit(c.keys);
    EXPECT_EQ(edited.event, c.event);
    EXPECT_EQ(edited.line, c.line);
  }
}

TEST(LineEditor, ALoneEscIsToldAfterAPause) {
  std::string buffer(16, '\0');
  LineEditor editor(buffer);
  EXPECT_EQ(editor.feed("ab\x1b").event, Event::none);
  EXPECT_TRUE(editor.escape_pending());
  EXPECT_EQ(editor.escape_alone(), Event::escape);
  EXPECT_FALSE(editor.escape_pending());
  EXPECT_EQ(editor.escape_alone(), Event::none);
  // An arrow key's sequence split over two reads is no Esc.
  EXPECT_EQ(editor.feed("\x1b").event, Event::none);
  EXPECT_EQ(editor.feed("[B").event, Event::none);
  EXPECT_FALSE(editor.escape_pending());
}

TEST(LineEditor, FeedingStopsAtTheEnterAndSaysHowFar) {
  std::string buffer(16, '\0');
  LineEditor editor(buffer);
  LineEditor::Fed fed = editor.feed("one\rtwo\r");
  EXPECT_EQ(fed.event, Event::enter);
  EXPECT_EQ(fed.taken, 4u);
}

TEST(LineEditor, ALineLongerThanTheBufferOverflowsAndStaysWrong) {
  Edited edited = edit("0123456789\r", 8);
  EXPECT_TRUE(edited.overflowed);
  EXPECT_EQ(edited.line, "01234567");
  EXPECT_TRUE(edit("0123456789\x7f\x7f\x7f\r", 8).overflowed);
  Edited killed = edit("0123456789\x15ok\r", 8);
  EXPECT_FALSE(killed.overflowed);
  EXPECT_EQ(killed.line, "ok");
}

TEST(LineEditor, ClearWipesEveryByte) {
  std::array<char, 8> buffer{};
  LineEditor editor(buffer);
  editor.feed("secret\x7f\x7f");
  editor.clear();
  EXPECT_EQ(editor.line().size(), 0u);
  for (char byte : buffer) EXPECT_EQ(byte, '\0');
}

}  // namespace
}  // namespace talvenik
