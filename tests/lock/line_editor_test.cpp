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

// Feeds the keys into a line of `capacity` bytes, up to the first Enter or
// Esc; `woken`: the first key is the one that brought the prompt up.
Edited edit(std::string_view keys, std::size_t capacity = 16, bool woken = false) {
  std::string buffer(capacity, '\0');
  LineEditor editor(buffer);
  if (woken) editor.drop_next_key();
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
      {"a\x1b[M !!b", Event::none, "ab"},      // the old form: ESC [ M and three bytes
      {"a\x1b[M\xff\r\x7f"
       "b\r",
       Event::enter, "ab"},
      {"a\x1bxb", Event::none, "ab"},       // Alt-x
      {"ab\x1b\x1b", Event::escape, "ab"},  // the first Esc was the key alone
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

// Whichever key brings the prompt up, the password starts after it.
TEST(LineEditor, TheKeyThatBringsThePromptUpIsNotThePasswords) {
  struct Case {
    std::string_view keys;
    Event event;
    std::string line;
  } cases[] = {
      {" secret\r", Event::enter, "secret"},      {"\rsecret\r", Event::enter, "secret"},
      {"\x1b\x1b\x1b", Event::escape, ""},  // the second Esc, told by the third, goes back
      {"\x7fsecret", Event::none, "secret"},      {"\x15secret", Event::none, "secret"},
      {"\xc3\xa4secret", Event::none, "secret"},  {"\xf0\x9f\x94\x92secret", Event::none, "secret"},
      {"\xe2secret", Event::none, "secret"},  // a character cut short
      {"\x1b[Asecret", Event::none, "secret"},    {"\x1b[1;5Csecret", Event::none, "secret"},
      {"\x1bOPsecret", Event::none, "secret"},    {"\x1bxsecret", Event::none, "secret"},  // Alt-x
      {"\x1b[M !!secret", Event::none, "secret"}, {"\x1b[<0;3;4Msecret", Event::none, "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys));
    Edited edited = edit(c.keys, 16, true);
    EXPECT_EQ(edited.event, c.event);
    EXPECT_EQ(edited.line, c.line);
  }
}

TEST(LineEditor, ALoneEscThatBringsThePromptUpIsNoEsc) {
  std::string buffer(16, '\0');
  LineEditor editor(buffer);
  editor.drop_next_key();
  EXPECT_EQ(editor.feed("\x1b").event, Event::none);
  EXPECT_TRUE(editor.escape_pending());
  EXPECT_EQ(editor.escape_alone(), Event::none);
  EXPECT_EQ(editor.feed("ok\x1b").event, Event::none);
  EXPECT_EQ(editor.escape_alone(), Event::escape);
  EXPECT_EQ(std::string(editor.line().begin(), editor.line().end()), "ok");
}

// The one thing the prompt shows: whether the line holds anything.
TEST(LineEditor, TellsWhetherAnythingIsTyped) {
  std::string buffer(4, '\0');
  LineEditor editor(buffer);
  EXPECT_TRUE(editor.empty());
  editor.feed("ab");
  EXPECT_FALSE(editor.empty());
  editor.feed("\x7f\x7f");
  EXPECT_TRUE(editor.empty());
  editor.feed("abcdef\x7f\x7f\x7f\x7f\x7f\x7f");
  EXPECT_FALSE(editor.empty()) << "an overflowed line stays typed";
  editor.feed("\x15");
  EXPECT_TRUE(editor.empty());
  editor.feed("\x1b[A\x1b[M !!");
  EXPECT_TRUE(editor.empty());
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
