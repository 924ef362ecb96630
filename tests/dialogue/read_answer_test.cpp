/*
 * Checks byte for byte what a question writes and what it leaves in the answer, asking it in a
 * child process fed from a scripted terminal or a pipe. The expected output is put together from
 * the shared colour strings, the menu text and, for the help page, the bytes the same routine
 * writes in the parent. Many children start with a record on an open line and end by writing the
 * answer in brackets, so a missing or extra line end or blank shows. Tests that run routines in
 * the parent reset `screen_state`, which outlives a single test.
 */
#include "talvenik/read_answer.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue_fixture.hpp"
#include "support/captured_console.hpp"
#include "support/child_options.hpp"
#include "talvenik/color_menu.hpp"
#include "talvenik/color_scheme.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/heading.hpp"
#include "talvenik/help.hpp"
#include "talvenik/output.hpp"
#include "talvenik/screen_state.hpp"

namespace talvenik {
namespace {

using test::ChildResult;
using test::ConfigFolders;
using test::on_terminal;

// The blank after the arrow is part of this string, so coloured prompts are written as "=>" +
// typing and plain ones as "=> ".
const std::string typing = " \x1b[1;33;44m";
const std::string text_color = "\r\x1b[0;37;44m";  // the text colour record as written
const std::string clear = "\x1b[2J\x1b[H";
const std::string stopped = "\r\n \r\n";  // the stop: the line ended, then " "

// Asks `prompt` for an answer of `length` characters in a child whose line is
// already open (it wrote ">"), then writes the answer as a record "[...]".
ChildResult ask(const std::string& prompt, std::size_t length, bool colors,
                const test::ChildOptions& options) {
  return test::run_dialogue(
      [&] {
        unsetenv("COMSPEC");
        screen_state = {};
        if (colors) set_default_colors();
        console_write({" >"}, Stay::no);
        // Filled with "#" so that a position read_answer fails to set shows in the record; a short
        // answer must come back padded with blanks, "yes" in five characters as "YES  ".
        std::string answer(length, '#');
        read_answer(prompt, answer);
        console_write({test::answer_record(answer)}, Stay::no);
        return 0;
      },
      options);
}

struct FormCase {
  std::string prompt;
  bool colors;
  std::string shown;  // the prompt's bytes
  std::string typed;
  std::string answer;  // 5 characters
};

TEST(ReadAnswer, PromptFormsAndTheAnswersCase) {
  // Its trimmed length is 4: the two blanks and the Ctrl-Z before them are dropped, and the prompt
  // shows as "Name".
  const std::string ctrl_z_prompt = "Name\x1a  ";
  const FormCase cases[] = {
      {"Name", false, "\r\nName => ", "yes", "YES  "},
      {"Name", true, "\r\nName =>" + typing, "yes", "YES  "},
      {"|Name", false, "\r\n\r\nName => ", "yes", "YES  "},
      {"|Name", true, "\r\n\r\nName =>" + typing, "yes", "YES  "},
      {"$|Name", false, "\r\n\r\nName => ", "yes", "yes  "},
      {"$|Name", true, "\r\n\r\nName =>" + typing, "yes", "yes  "},
      {"$Name", false, "\r\nName => ", "yes", "yes  "},
      {"$Name", true, "\r\nName =>" + typing, "yes", "yes  "},
      // A marker alone leaves the arrow alone.
      {"|", false, "\r\n\r\n => ", "a", "A    "},
      {"$", true, "\r\n =>" + typing, "a", "a    "},
      {"", false, "\r\n => ", "a", "A    "},
      // Only the trimmed length counts; trailing Ctrl-Z is blank, leading blanks show.
      {ctrl_z_prompt, false, "\r\nName => ", "a", "A    "},
      {"  Name  ", false, "\r\n  Name => ", "a", "A    "},
      // Answers: blank, cut, and only a to z raised (code page 437 letters stay).
      {"Q", false, "\r\nQ => ", "", "     "},
      {"Q", false, "\r\nQ => ", "abcdefgh", "ABCDE"},
      {"Q", false, "\r\nQ => ", "\x82z1.,", "\x82Z1.,"},
      {"Q", false, "\r\nQ => ", "/a", "/A   "},
      {"$Q", false, "\r\nQ => ", "/a", "/a   "},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.prompt) + (c.colors ? " in colour" : " plain"));
    const ChildResult result = ask(c.prompt, 5, c.colors, on_terminal({c.typed}));
    EXPECT_EQ(result.exit_code, 0);
    // The text colour is written once the answer is read, ahead of the line end that the next
    // record brings. Without colours nothing stands between the two.
    const std::string after = c.colors ? text_color : "";
    EXPECT_EQ(result.out, ">" + c.shown + after + "\r\n[" + c.answer + "]");
  }
}

// The typing of a concealed question is not echoed, and its case is kept.
// (The terminal still echoes the line end, "\n".) SGR 8 lasts until a reset:
// one is written where the text colour that follows holds none.
TEST(ReadAnswer, ConcealedForm) {
  // The exit colour decides the prompt's form here: the last case has no text colour, yet with
  // `exit_enabled` it shows the arrow and SGR 8, while the first, with neither, shows only a blank
  // after the prompt.
  struct Case {
    const char* what;
    std::string text_sgr;  // empty: the text colour disabled
    bool exit_enabled;
    std::string shown;
    std::string after;
  } cases[] = {
      {"plain", "", false, "\r\nSecret ", ""},
      {"the default text colour resets itself", "[0;37;44m", true, "\r\nSecret =>\x1b[8m ",
       "\r\x1b[0;37;44m"},
      {"a bright text colour does not", "[1;37;44m", true, "\r\nSecret =>\x1b[8m ",
       "\r\x1b[0m\r\x1b[1;37;44m"},
      {"no text colour follows", "", true, "\r\nSecret =>\x1b[8m ", "\r\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildResult result = test::run_dialogue(
        [&] {
          screen_state = {};
          if (!c.text_sgr.empty()) screen_state.text_color = make_color('+', c.text_sgr);
          if (c.exit_enabled) screen_state.exit_color = make_color('+', "[0;37;40m");
          console_write({" >"}, Stay::no);
          FixedText<8> answer;
          read_answer("!Secret", answer);
          console_write({test::answer_record(answer)}, Stay::no);
          return 0;
        },
        on_terminal({"Hunter2"}, true));
    EXPECT_EQ(result.exit_code, 0);
    // The lone "\n" is the terminal's echo of the line end, so it comes before any colour bytes.
    // The seven characters typed fill a field of eight, hence the blank before the bracket.
    EXPECT_EQ(result.out, ">" + c.shown + "\n" + c.after + "\r\n[Hunter2 ]");
  }
}

// The first "Hunter2" in the output must be the one inside the record, one position after its "[";
// an echoed one would be found earlier. Were both searches to fail, npos and npos + 1 would
// differ, so the check cannot pass on missing output.
TEST(ReadAnswer, EchoComesBackAfterAConcealedQuestion) {
  const ChildResult result = test::run_dialogue(
      [] {
        screen_state = {};
        FixedText<8> secret, name;
        read_answer("!Secret", secret);
        read_answer("$Name", name);
        console_write({test::answer_record(secret.view())}, Stay::no);
        return 0;
      },
      on_terminal({"Hunter2", "Ada"}, true));
  EXPECT_EQ(result.exit_code, 0);
  // Only the record written afterwards shows the secret.
  EXPECT_EQ(result.out.find("Hunter2"), result.out.find("[Hunter2 ]") + 1) << result.out;
  // Needs the echo on again: the second answer shows right after its prompt because this terminal
  // is run with echo.
  EXPECT_NE(result.out.find("Name => Ada"), std::string::npos) << result.out;
}

TEST(ReadAnswer, FinalMessageEndsWithoutReading) {
  // "/" alone keeps the indent and the blank before the bell. In colour the exit colour's sequence
  // takes the place of that blank.
  struct Case {
    std::string prompt;
    bool colors;
    std::string shown;
  } cases[] = {
      {"/Exit", false, "\r\n                   Exit \a"},
      {"/Exit", true, "\r\n                   Exit\x1b[0;37;40m\a"},
      {"/", false, "\r\n                    \a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt + (c.colors ? " in colour" : " plain"));
    const ChildResult result = ask(c.prompt, 5, c.colors, on_terminal({"never read"}));
    EXPECT_EQ(result.exit_code, 0);
    // No bracketed record follows, which shows that the program ended inside read_answer and never
    // returned to `ask`.
    EXPECT_EQ(result.out, ">" + c.shown + stopped);
  }
}

struct SlashCase {
  std::string prompt;
  std::size_t length;
  bool colors;
  std::string typed;
  std::string out;
};

TEST(ReadAnswer, SlashEndsTheProgram) {
  // The first line end closes the prompt's line after the read; the stop then adds its own.
  const std::string plain_end = "\r\nQ => \r\n" + stopped;
  // Three steps follow the typing in colour: the text colour as after any answer, then the exit
  // colour, then the clear, so that the screen is cleared in the exit colours.
  const std::string color_end =
      "\r\nQ =>" + typing + text_color + "\r\x1b[0;37;40m" + clear + stopped;
  // The first character typed decides, whatever follows it: "/ and more" ends the program, and so
  // does "/A" where the answer holds one character. The "$" and "!" forms, which keep the answer's
  // case, end it as well.
  const SlashCase cases[] = {
      {"Q", 5, false, "/", ">" + plain_end},
      {"Q", 5, true, "/", ">" + color_end},
      {"Q", 20, false, "/ and more", ">" + plain_end},
      {"Q", 1, false, "/", ">" + plain_end},
      {"Q", 1, false, "/A", ">" + plain_end},
      {"$Q", 5, false, "/", ">" + plain_end},
      {"!Q", 5, false, "/", ">\r\nQ \n\r\n" + stopped},
  };
  for (const SlashCase& c : cases) {
    SCOPED_TRACE(c.prompt + " n=" + std::to_string(c.length) + " typed " + c.typed);
    const ChildResult result = ask(c.prompt, c.length, c.colors, on_terminal({c.typed}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, c.out);
  }
}

// What a routine writes after an answer was read, as the parent sees it.
std::string written_by(void (*routine)(), bool colors) {
  // Runs in the parent, so the colours are set up here as `ask` sets them in the child, and
  // cleared again before returning.
  screen_state = {};
  if (colors) set_default_colors();
  // The capture starts with a line pending, as the routine finds it in the child, so these bytes
  // can be set into the child's expected output unchanged.
  test::CapturedConsole captured(test::Opening::line_pending);
  routine();
  screen_state = {};
  return captured.bytes();
}

TEST(ReadAnswer, QuestionMarkShowsHelpAndAsksAgain) {
  for (bool colors : {false, true}) {
    SCOPED_TRACE(colors ? "colours" : "plain");
    const std::string prompt = "\r\nQ =>" + (colors ? typing : " ");
    const std::string after = colors ? text_color : "";
    // Taken from show_help itself, so the test fixes where the page appears and how often, not its
    // wording.
    const std::string help = written_by(show_help, colors);
    // Two help requests, the second with text after the "?", then the answer: the prompt is
    // expected three times and the page twice.
    const ChildResult result = ask("Q", 3, colors, on_terminal({"?", "?x", "yes"}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out,
              ">" + prompt + after + help + prompt + after + help + prompt + after + "\r\n[YES]");
  }
}

// Holds no colour sequences, so it serves whatever colours are in force. It begins with two line
// ends: the menu writes an empty record before its title.
std::string menu_bytes() {
  std::string bytes = "\r\n\r\n    SCREEN COLORS: CODE  NAME    TEXT    SCREEN  TYPING";
  for (const char* row :
       {"S   Sunset  Yellow  Red     White", "D   Desert  Yellow  Brown   White",
        "F   Forest  Green   Black   Yellow", "C   Cielo   White   Blue    Yellow",
        "M   Monochr Gray    Blue    Yellow", "O   Ocean * Blue    Cyan    Yellow",
        "T   Times * Black   White   Blue", "X   (if ANSI.SYS is not enabled on PC)"})
    bytes += "\r\n" + std::string(21, ' ') + row;
  return bytes + "\r\n" + std::string(31, ' ') + "* = Not recommended for monochrome monitors";
}

// In the default colours even where the question before it was plain; the text colour at its end
// is written after the menu's answer has been read.
const std::string menu_prompt = "\r\nScreen color code =>" + typing + text_color;

TEST(ReadAnswer, TildeOpensTheColorMenuAndAsksAgainInTheNewColors) {
  for (const std::string tilde : {"~", "~X"}) {
    SCOPED_TRACE(tilde);
    // New folders for each round, so a choice saved by "~" cannot pass for the one "~X" should
    // save.
    ConfigFolders folders;
    const ChildResult result = ask("Q", 3, false, on_terminal({tilde, "c", "yes"}));
    EXPECT_EQ(result.exit_code, 0);
    // Cielo changes only the text colour from the default; its typing colour is the same, so
    // `typing` serves for the question asked again.
    const std::string cielo = "\r\x1b[1;37;44m";
    EXPECT_EQ(result.out, ">\r\nQ => " + menu_bytes() + menu_prompt + cielo + clear + "\r\nQ =>" +
                              typing + cielo + "\r\n[YES]");
    // After "P" come three digits each for the text, typing and exit colours, the last digit of
    // each SGR number: [1;37;44m gives 174, [1;33;44m gives 134 and [0;37;40m gives 070.
    EXPECT_EQ(test::file_or_missing(folders.drive_c_file()), "P174134070\r\n");
  }
}

TEST(ReadAnswer, TildeAtTheColorPromptNests) {
  ConfigFolders folders;
  const ChildResult result = ask("Q", 3, false, on_terminal({"~", "~", "s", "c", "yes"}));
  EXPECT_EQ(result.exit_code, 0);
  const std::string& out = result.out;
  const std::string sunset_clear = "\r\x1b[1;33;41m" + clear;
  const std::string cielo_clear = "\r\x1b[1;37;44m" + clear;
  // Menu, menu again, Sunset; the outer menu asks again in Sunset's colours, then Cielo.
  const std::size_t first_menu = out.find(menu_bytes());
  // The search starts one past the first menu, or it would find the same one again.
  const std::size_t second_menu = out.find(menu_bytes(), first_menu + 1);
  const std::size_t sunset = out.find(sunset_clear);
  const std::size_t asked_again = out.find("\r\nScreen color code => \x1b[1;37;41m");
  const std::size_t cielo = out.find(cielo_clear);
  ASSERT_NE(first_menu, std::string::npos) << out;
  // A piece not found gives npos, the largest value, and so fails as the left side of the next
  // comparison. `cielo` is never on the left; the ends_with check below covers it.
  EXPECT_LT(first_menu, second_menu);
  EXPECT_LT(second_menu, sunset);
  EXPECT_LT(sunset, asked_again);
  EXPECT_LT(asked_again, cielo);
  // After the inner menu is answered, the outer one repeats its prompt but not its table, so there
  // is no third copy.
  EXPECT_EQ(out.find(menu_bytes(), second_menu + 1), std::string::npos);
  EXPECT_TRUE(out.ends_with(cielo_clear + "\r\nQ =>" + typing + "\r\x1b[1;37;44m\r\n[YES]")) << out;
  EXPECT_EQ(test::file_or_missing(folders.drive_c_file()), "P174134070\r\n");
}

// However often "~" is answered at the colour prompt, the stack stays as it
// was: a stack far smaller than the menus opened would need, were each one
// a call inside the one before, is enough.
TEST(ReadAnswer, ManyTildesAtTheColorPromptNeedNoMoreStack) {
  // The first "~" answers "Q" and the other 2999 answer the colour prompt, each opening a menu,
  // which makes 3000 tables in all.
  constexpr int tildes = 3000;
  ConfigFolders folders;
  std::string input;
  for (int i = 0; i < tildes; ++i) input += "~\n";
  input += "s\nc\n/\n";  // two menus answered, then the end at the third
  const ChildResult result = test::run_dialogue(
      [] {
        // 256 KiB shared among 3000 menus is about 87 bytes each, too little for nested calls. The
        // limit is set inside the child, so the test process keeps its own.
        rlimit stack{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_STACK, &stack);
        FixedText<3> answer;
        read_answer("Q", answer);
        return 3;
      },
      test::child_options(input));
  // A stack overflow would end the child by a signal; exit 0 shows that the final "/" was reached,
  // since a returning read_answer gives 3.
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::size_t menus = 0;
  const std::string heading = "SCREEN COLORS:";
  for (std::size_t at = result.out.find(heading); at != std::string::npos;
       at = result.out.find(heading, at + 1))
    ++menus;
  EXPECT_EQ(menus, static_cast<std::size_t>(tildes));
  EXPECT_NE(result.out.find("\r\x1b[1;33;41m" + clear), std::string::npos);
  EXPECT_NE(result.out.find("\r\x1b[1;37;44m" + clear), std::string::npos);
  EXPECT_EQ(test::file_or_missing(folders.drive_c_file()), "P174134070\r\n");
}

TEST(ReadAnswer, ReverseApostrophePausesForACommand) {
  // The pause ends the pending line, writes its message, and its read, as
  // every console read, ends the line still pending on the terminal.
  const std::string pause =
      "\r\nPause - Please enter a blank line (to continue) or a DOS command.\r\n\r\n";
  // The command's own output comes between the pause message and the repeated question. One
  // command is taken per pause: the next line, "yes", already answers "Q".
  struct Case {
    std::string command;
    std::string command_output;
  } cases[] = {{"", ""}, {"echo ran-it", "ran-it\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const ChildResult result = ask("Q", 3, false, on_terminal({"`", c.command, "yes"}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, ">\r\nQ => " + pause + c.command_output + "\r\nQ => \r\n[YES]");
  }
}

TEST(ReadAnswer, EndOfInputIsARunTimeError) {
  struct Case {
    std::string input;
    std::string out;
  } cases[] = {
      {"", ">\r\nQ => "},
      {"?\n", ">\r\nQ => "},  // the same question, asked again after the help page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    const ChildResult result = ask("Q", 3, false, test::child_options(c.input));
    // At the end of input the question must not be asked over and over; a child stuck in such a
    // loop would time out.
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
    EXPECT_NE(result.err.find("end of input"), std::string::npos) << result.err;
    // The first line end is also the last character, so the message is a single line. On empty
    // output both sides would be npos, but the check before has then failed already.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

TEST(ReadAnswer, OverPipesTheAnswerRecordContinuesThePromptLine) {
  // Input and output keep separate states: the read leaves the prompt's line open.
  const ChildResult result = ask("Q", 3, false, test::child_options("yes\n"));
  EXPECT_EQ(result.exit_code, 0);
  // Of the two blanks, the first belongs to the prompt and the second is the record's first
  // character, shown as text because the line is still open.
  EXPECT_EQ(result.out, ">\r\nQ =>  [YES]");
}

// Over pipes the line a prompt left open stays open: an empty record written
// next (the colour menu's first, the one before a "|" prompt) has no first
// character to take as text, and writes nothing.
TEST(ReadAnswer, OverPipesAnEmptyRecordAfterAPromptWritesNothing) {
  ConfigFolders folders;
  const ChildResult menu = ask("Q", 3, false, test::child_options("~\nx\nyes\n"));
  EXPECT_EQ(menu.exit_code, 0);
  // One line end before the title, where menu_bytes() has two: the empty record added nothing.
  EXPECT_TRUE(menu.out.starts_with(">\r\nQ => \r\n    SCREEN COLORS:")) << menu.out;

  const ChildResult empty_line_first = test::run_dialogue(
      [] {
        FixedText<3> answer;
        read_answer("A", answer);
        read_answer("|B", answer);
        return 0;
      },
      test::child_options("a\nb\n"));
  EXPECT_EQ(empty_line_first.exit_code, 0);
  // On a terminal "|B" would bring two line ends; here its empty record writes nothing and only
  // the prompt's own remains. "A" has none before it because no line was open.
  EXPECT_EQ(empty_line_first.out, "A => \r\nB => ");
}

TEST(ReadAnswer, NoColorSettingWritesNoEscape) {
  ConfigFolders folders;
  const ChildResult result = test::run_dialogue(
      [] {
        set_default_colors();
        // Comes after set_default_colors on purpose: "X" has to switch off colours that are
        // already on.
        apply_scheme('X');
        FixedText<3> answer;
        // Five prompts take six lines: "a" answers the first, "?" brings the help page at the
        // second, "b" then answers it, and "c", "d" and "e" go to the rest.
        for (const char* prompt : {"Q", "|Q", "$Q", "$|Q", "!Q"}) read_answer(prompt, answer);
        write_heading(" ", "B_");
        write_heading("HEADING", "D|");
        read_answer("/Bye", answer);
        return 1;
      },
      on_terminal({"a", "?", "b", "c", "d", "e"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("Bye \a"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
}

struct MenuCase {
  std::string typed;
  std::string sgr;  // the text colour chosen; empty: no colour
  std::string saved;
};

TEST(ScreenColors, MenuChoices) {
  // Nine NULs stand where the colour digits would be. They are added as a counted string because a
  // plain literal would end at the first of them.
  const std::string no_color = std::string("P") + std::string(9, '\0') + "\r\n";
  // "Q" is not in the menu and gives the default colours, while an empty answer and "i" do the
  // same as "x".
  const MenuCase cases[] = {
      {"c", "[1;37;44m", "P174134070\r\n"},
      {"s", "[1;33;41m", "P131171070\r\n"},
      {"Q", "[0;37;44m", "P074134070\r\n"},
      {"", "", no_color},
      {"x", "", no_color},
      {"i", "", no_color},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ConfigFolders folders;
    const ChildResult result = test::run_dialogue(
        [] {
          // Whatever was in force, the menu asks in the default colours.
          screen_state.text_color = make_color('+', "[0;30;47m");
          screen_state.typing_color = make_color(' ', "[0;34;47m");
          console_write({" >"}, Stay::no);
          screen_colors(' ');
          return 0;
        },
        on_terminal({c.typed}));
    EXPECT_EQ(result.exit_code, 0);
    // Without colours the screen is not cleared; only the pending line is ended.
    const std::string cleared = c.sgr.empty() ? "\r\n" : "\r\x1b" + c.sgr + clear;
    EXPECT_EQ(result.out, ">" + menu_bytes() + menu_prompt + cleared);
    EXPECT_EQ(test::file_or_missing(folders.drive_c_file()), c.saved);
  }
}

TEST(ScreenColors, AnyOtherModeRunsTheStartUpForm) {
  struct Case {
    std::string file;  // empty: none
    char mode;
    std::string cleared;
    std::string saved;
  } cases[] = {
      {"", 'T', "\r\x1b[0;30;47m" + clear, "P007047070\r\n"},
      {"P174134070\r\n", 'T', "\r\x1b[1;37;44m" + clear, "P174134070\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ConfigFolders folders;
    if (!c.file.empty()) test::write_file(folders.drive_c_file(), c.file);
    // This one runs in the parent, so the state is reset before the call and again after it for
    // the tests that follow.
    screen_state = {};
    test::CapturedConsole captured(test::Opening::line_pending);
    screen_colors(c.mode);
    EXPECT_EQ(captured.bytes(), c.cleared);
    EXPECT_EQ(test::file_or_missing(folders.drive_c_file()), c.saved);
    screen_state = {};
  }
}

TEST(UpperCase, OnlyLettersAToZChange) {
  std::string all(256, '\0');
  // An int counter, since a char could not reach 256 to end the loop.
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  std::string raised = all;
  upper_case(raised);
  for (int i = 0; i < 256; ++i) {
    const char expected = i >= 'a' && i <= 'z' ? static_cast<char>(i - 32) : static_cast<char>(i);
    EXPECT_EQ(raised[i], expected) << i;
  }
}

}  // namespace
}  // namespace talvenik
