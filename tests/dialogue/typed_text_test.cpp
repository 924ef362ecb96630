// Typing in UTF-8 at a prompt and in a file name: the mirror of the output's
// translation, at the terminal's edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue_fixture.hpp"
#include "support/captured_console.hpp"
#include "support/in_process.hpp"
#include "support/temp_files.hpp"
#include "talvenik/arguments.hpp"
#include "talvenik/file_control.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"

namespace talvenik {
namespace {

// One row of the table the first two tests share. An empty `named` means code page 437 has every
// character of the row, so a file name made from it is accepted at once.
struct Typed {
  const char* script;
  std::string utf8;
  // One byte for each character typed, with '?' for one the code page lacks: the Polish row is 9
  // bytes here against 12 in UTF-8.
  std::string cp437;  // what the answer holds
  std::string named;  // how a refusal names the first character code page 437 lacks
};

// Latin, Polish, Greek, CJK and emoji, each character one position.
const Typed typed_cases[] = {
    {"Latin", "\u00c7a va, \u00fc\u00df",
     "\x80"
     "a va, \x81\xe1",
     ""},
    {"Polish", "\u0141ukasz 5\u20ac", "?ukasz 5?", "U+0141"},
    {"Greek", "\u03b1\u03b2\u03b3", "\xe0??", "U+03B2"},
    {"CJK", "\u65e5\u672c", "??", "U+65E5"},
    {"emoji", "x\U0001f600", "x?", "U+1F600"},
};

// The encoding and the screen state are globals, so each test starts from UTF-8 and a fresh screen
// state. TearDown puts code page 437 back even after a test that switched the encoding itself.
class TypedText : public testing::Test {
 protected:
  void SetUp() override {
    terminal_init(Encoding::utf8);
    screen_state = {};
  }
  void TearDown() override { terminal_init(Encoding::cp437); }
};

TEST_F(TypedText, AnAnswerHoldsOneCharacterForEachTyped) {
  for (const Typed& c : typed_cases) {
    SCOPED_TRACE(c.script);
    test::CapturedConsole screen;
    test::ScriptedKeyboard keyboard({c.utf8});
    FixedText<12> answer;
    read_answer("$Q", answer);
    // The answer is padded with blanks to its 12 positions: the emoji row gives "x?" and ten
    // blanks. A row with more than 12 characters would make this unsigned subtraction wrap round.
    EXPECT_EQ(answer.view(), c.cp437 + std::string(12 - c.cp437.size(), ' '));
    EXPECT_EQ(screen.bytes(), "Q => ") << "no help page for a \"?\" that stands in";
  }
}

// Two answers are scripted for every row, but the Latin one is accepted at the first and leaves
// "plain.dat" unread.
TEST_F(TypedText, AFileNameWithACharacterCodePage437LacksIsAskedAgain) {
  for (const Typed& c : typed_cases) {
    SCOPED_TRACE(c.script);
    test::CapturedConsole screen;
    test::ScriptedKeyboard keyboard({c.utf8 + ".dat", "plain.dat"});
    FixedText<40> name;
    read_file_name("$Name", name);
    // Only the first character lacking is named. In the Greek row alpha has a code, 0xe0, so the
    // refusal names beta, U+03B2.
    const std::string refusal = "\r\nA file name cannot hold " + c.named +
                                ", which code page 437 lacks: please type another";
    if (c.named.empty()) {
      EXPECT_EQ(name.view().substr(0, c.cp437.size() + 4), c.cp437 + ".dat");
      EXPECT_EQ(screen.bytes(), "Name => ");
    } else {
      EXPECT_EQ(name.view().substr(0, 9), "plain.dat");
      EXPECT_EQ(screen.bytes(), "Name => " + refusal + "\r\nName => ");
    }
  }
}

TEST_F(TypedText, FileControlOpensNoFileUnderAStandIn) {
  test::ConfigFolders folders;
  test::write_file(folders.work() / "plain.dat", "line\r\n");
  test::write_file(folders.work() / "??.dat", "wrong file\r\n");
  test::CapturedConsole screen;
  test::ScriptedKeyboard keyboard({"\u65e5\u672c.dat", "plain.dat"});
  FixedText<40> name;
  file_control(7, name, 0, "?NInput");
  FixedText<10> line;
  EXPECT_EQ(unit_read_line(7, line), 0);
  EXPECT_EQ(line.view().substr(0, 4), "line");
  EXPECT_NE(screen.bytes().find("cannot hold U+65E5"), std::string::npos) << screen.bytes();
  // The ASCII test below opens unit 7 too, in the same process when the whole suite runs.
  unit_close(7, true);
}

TEST_F(TypedText, TheUnitsOwnNameQuestionRefusesItToo) {
  // With no arguments to take a name from, the name for unit 9 has to come from the keyboard.
  services_init(0, nullptr, 0);
  test::CapturedConsole screen;
  test::ScriptedKeyboard keyboard({"\U0001f600.txt", "ok.txt"});
  const NameAnswer answer = file_name_for_blank(9);
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.name.substr(0, 6), "ok.txt");
  EXPECT_NE(screen.bytes().find("cannot hold U+1F600"), std::string::npos) << screen.bytes();
}

TEST_F(TypedText, AnArgumentWithSuchACharacterNamesNoFile) {
  // Arrays and not literals, because argv holds pointers to char that may be written to.
  char program[] = "prog", argument[] = "\u65e5\u672c.txt";
  char* argv[] = {program, argument, nullptr};
  services_init(2, argv, 1);
  test::CapturedConsole screen;
  test::ScriptedKeyboard keyboard({"ok.txt"});
  const NameAnswer answer = file_name_for_blank(9);
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.name.substr(0, 6), "ok.txt");
  // The refusal is the very first thing on the screen: the argument is turned down before any
  // question is asked, and only then is "ok.txt" read from the keyboard.
  EXPECT_TRUE(screen.bytes().starts_with("A file name cannot hold U+65E5")) << screen.bytes();
}

TEST_F(TypedText, WithCodePage437TheBytesPassAsTyped) {
  terminal_init(Encoding::cp437);
  test::CapturedConsole screen;
  test::ScriptedKeyboard keyboard({"\u0141\u65e5"});
  FixedText<6> answer;
  read_file_name("$Name", answer);
  // The two characters are 2 and 3 bytes in UTF-8, so five of the six positions hold them
  // unchanged and one blank fills the rest.
  EXPECT_EQ(answer.view(), "\u0141\u65e5 ");
}

// With ASCII as with code page 437 the bytes pass as typed, and a typed
// UTF-8 name opens the file of that name.
TEST_F(TypedText, WithAsciiATypedNameOpensTheFileOfThatName) {
  // Replaces the UTF-8 that SetUp chose. It has to come before the name is read.
  terminal_init(Encoding::ascii);
  test::ConfigFolders folders;
  test::write_file(folders.work() / "caf\u00e9.dat", "line\r\n");
  test::CapturedConsole screen;
  test::ScriptedKeyboard keyboard({"caf\u00e9.dat"});
  FixedText<40> name;
  file_control(7, name, 0, "?NInput");
  FixedText<10> line;
  EXPECT_EQ(unit_read_line(7, line), 0) << screen.bytes();
  EXPECT_EQ(screen.bytes().find("Cannot open"), std::string::npos) << screen.bytes();
  unit_close(7, true);
}

}  // namespace
}  // namespace talvenik
