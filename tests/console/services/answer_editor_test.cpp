// The line editor as the terminal shows it: the prompt and the editor's
// bytes fed to a screen model, which shows what a user sees.
#include "console/services/answer_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

using test::ScreenModel;

// What a terminal sends for these keys. The same bytes written to a terminal would move its
// cursor, so they belong in type(), not in a feed to the screen.
const std::string left = "\x1b[D", right = "\x1b[C", up = "\x1b[A", down = "\x1b[B";
const std::string home = "\x1b[H", end = "\x1b[F", erase_key = "\x1b[3~";

// A question asked on a screen: the prompt written, then what the keys do.
struct Asked {
  // `columns` is the width the editor is told and `screen_columns`, if above 0, the one the screen
  // really has. They differ when a window has shrunk and the editor has yet to hear of it.
  explicit Asked(Question question, int columns = 80, const std::vector<std::string>& earlier = {},
                 ListFolder list = folder_entries, int screen_columns = 0)
      : prompt(question.prompt),
        screen(25, screen_columns > 0 ? screen_columns : columns),
        editor(question, earlier, columns, true, list) {
    screen.feed(prompt, true);
  }
  // Types `keys`; what the editor made of them, as the terminal shows it.
  Edited type(std::string_view keys) {
    std::string out;
    // The editor writes nothing itself but hands its bytes back in `out`. They are kept in
    // `written` for exact comparison and also shown on the screen.
    const AnswerEditor::Fed fed = editor.feed(keys, out);
    written += out;
    screen.feed(out, true);
    return fed.edited;
  }
  std::string prompt;
  ScreenModel screen;
  AnswerEditor editor;
  std::string written;
};

Question asking(std::string_view prompt, std::size_t width = 40,
                AnswerKind kind = AnswerKind::answer) {
  return {.prompt = prompt, .width = width, .kind = kind};
}

TEST(AnswerEditor, TypingAloneWritesWhatTheTerminalsEchoWould) {
  Asked asked(asking("Name => "));
  EXPECT_EQ(asked.type("Ad\xc3\xa9le\r"), Edited::answered);
  // Enter comes in as \r and goes out as \n; no cursor moves or redrawing may be mixed in.
  EXPECT_EQ(asked.written, "Ad\xc3\xa9le\n");
  EXPECT_EQ(asked.editor.answer(), "Ad\xc3\xa9le");
}

struct EditCase {
  const char* what;
  std::string keys;
  std::string answer;
  int cursor_col;  // where the cursor is before the Enter
};

TEST(AnswerEditor, TheKeysEditTheLineInPlace) {
  // Columns count from 1 and the prompt takes 8, so the answer starts in column 9. In the first
  // case two lefts from the end of "acd" stop after the "a", and the "b" typed there leaves the
  // cursor two characters in, in column 11. In the last case Esc and "x" together make one unknown
  // key, so the "x" is not typed.
  const EditCase cases[] = {
      {"left and insert", "acd" + left + left + "b", "abcd", 11},
      {"home and end", "bc" + home + "a" + end + "d", "abcd", 13},
      {"Ctrl-A, Ctrl-E, Ctrl-B, Ctrl-F",
       "bd\x01"
       "a\x05\x02"
       "c\x06",
       "abcd", 13},
      {"backspace mid-line", "abxc" + left + "\x7f", "abc", 11},
      {"delete under the cursor", "abxc" + left + left + erase_key, "abc", 11},
      {"Ctrl-D under the cursor", "abxc" + left + left + "\x04", "abc", 11},
      {"Ctrl-U", "old" + left + "\x15", "d", 9},
      {"Ctrl-K", "keep this" + left + left + left + left + left + "\x0b", "keep", 13},
      {"Ctrl-W", "two words  \x17", "two ", 13},
      {"word moves", "one two" + std::string("\x1b") + "b" + "x" + "\x1b[1;5D" + "y", "one yxtwo",
       14},
      {"a whole character at a time", "\xc3\xa9t\xc3\xa9" + left + "\x7f" + "e",
       "\xc3\xa9"
       "e\xc3\xa9",
       11},
      {"keys that are none", "a\x1b[5~\x1b[2~\x07\x1bxb\x1b[200~", "ab", 11},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    Asked asked(asking("Name => "));
    ASSERT_EQ(asked.type(c.keys), Edited::going_on);
    EXPECT_EQ(asked.screen.cursor_col(), c.cursor_col);
    EXPECT_EQ(asked.type("\r"), Edited::answered);
    EXPECT_EQ(asked.editor.answer(), c.answer);
    // A fresh screen given just the prompt and the final answer must show the same row, which
    // catches characters left over from an edit.
    ScreenModel shown;
    shown.feed("Name => " + c.answer, true);
    EXPECT_EQ(asked.screen.row_trimmed(1), shown.row_trimmed(1));
    // Holds for a cursor in the middle of the line as well.
    EXPECT_EQ(asked.screen.cursor_row(), 2) << "the answer's line ended";
  }
}

// The field's width is the limit: the cursor stops at its end.
TEST(AnswerEditor, TheFieldsWidthIsTheLimit) {
  Asked asked(asking("Q => ", 3));
  // The "d" is refused at the end and the "x" at the start: a full field pushes nothing out. The
  // cursor stays in column 6, the first after the prompt.
  asked.type("abcd" + home + "x");
  EXPECT_EQ(asked.screen.row_trimmed(1), "Q => abc");
  EXPECT_EQ(asked.screen.cursor_col(), 6);
  asked.type("\r");
  EXPECT_EQ(asked.editor.answer(), "abc");
}

TEST(AnswerEditor, CtrlDOnAnEmptyLineIsTheEndOfInput) {
  Asked asked(asking("Q => "));
  // The line is emptied by a backspace first: what counts is that it is empty now. With text in
  // it, Ctrl-D deletes instead.
  EXPECT_EQ(asked.type("a\x7f\x04"), Edited::end_of_input);
}

// A prompt and answer wider than the window wrap; moves and edits follow
// them across the rows.
TEST(AnswerEditor, ALongAnswerWrapsAtTheWindowsEdge) {
  // That leaves 5 columns for the answer on the first row.
  Asked asked(asking("A long question => ", 40), 24);  // the prompt takes 19 columns
  asked.type("0123456789");
  EXPECT_EQ(asked.screen.row_trimmed(1), "A long question => 01234");
  EXPECT_EQ(asked.screen.row_trimmed(2), "56789");
  // The line becomes "ab0123456789"; six lefts from its end stop before the "4", and the backspace
  // takes the "3". Five characters stand before the cursor, which puts it at the start of the
  // second row.
  asked.type(home + "ab" + end + left + left + left + left + left + left + "\x7f");
  EXPECT_EQ(asked.screen.row_trimmed(1), "A long question => ab012");
  EXPECT_EQ(asked.screen.row_trimmed(2), "456789");
  EXPECT_EQ(asked.screen.cursor_row(), 2);
  EXPECT_EQ(asked.screen.cursor_col(), 1);
  // Ctrl-U removes "ab012", so the rest moves up and the second row shrinks to one character.
  asked.type("\x15");
  EXPECT_EQ(asked.screen.row_trimmed(1), "A long question => 45678");
  EXPECT_EQ(asked.screen.row_trimmed(2), "9");
  asked.type(end + "\x17");
  EXPECT_EQ(asked.screen.row_trimmed(1), "A long question =>");
  // The row no longer needed has to be wiped.
  EXPECT_EQ(asked.screen.row_trimmed(2), "");
  EXPECT_EQ(asked.screen.cursor_col(), 20);
  // Exactly to the last column, then on: the cursor goes on the next row.
  asked.type("abcde" + left + right + "f");
  EXPECT_EQ(asked.screen.row_trimmed(2), "f");
  EXPECT_EQ(asked.type("\r"), Edited::answered);
  EXPECT_EQ(asked.screen.cursor_row(), 3);
}

TEST(AnswerEditor, CtrlLDrawsThePromptAndTheAnswerOnAClearedScreen) {
  Asked asked(asking("\x1b[0;37;44mQ => \x1b[1;33;44m"));
  // Other output has moved the cursor away, so clearing must not rely on where the editor last
  // left it.
  asked.screen.feed("\r\nmore lines\r\n");
  asked.type("ab" + left + "\x0c");
  EXPECT_EQ(asked.screen.row_trimmed(1), "Q => ab");
  EXPECT_EQ(asked.screen.row_trimmed(2), "");
  EXPECT_EQ(asked.screen.cursor_col(), 7);
  // The prompt ends by setting the typing colour, so a redraw must send its sequences again, not
  // just its text.
  EXPECT_EQ(asked.screen.at(1, 1).foreground, 37);
  EXPECT_EQ(asked.screen.at(1, 6).foreground, 33) << "typed in the typing colour";
}

TEST(AnswerEditor, AfterAStopThePromptAndTheAnswerComeBack) {
  Asked asked(asking("Q => "));
  asked.type("abc" + left);
  // The shell's lines leave the cursor on row 4. The redraw starts there and does not climb back
  // to the old prompt, then puts the cursor before the "c", in column 8.
  asked.screen.feed("^Z\r\n[1]+  Stopped\r\n$ fg\r\n");
  std::string out;
  asked.editor.redraw(out);
  asked.screen.feed(out, true);
  EXPECT_EQ(asked.screen.row_trimmed(4), "Q => abc");
  EXPECT_EQ(asked.screen.cursor_row(), 4);
  EXPECT_EQ(asked.screen.cursor_col(), 8);
}

// Where the line still fits one row it is drawn again in place; where it
// no longer does, on the row below, for the new width.
TEST(AnswerEditor, AResizeDrawsTheLineForTheNewWidth) {
  Asked wider(asking("Q => "), 40);
  wider.type("abc");
  std::string out;
  wider.editor.resize(60, out);
  wider.screen.feed(out, true);
  EXPECT_EQ(wider.screen.row_trimmed(1), "Q => abc");
  EXPECT_EQ(wider.screen.cursor_col(), 9);

  // The prompt's 5 columns and 7 letters fill all 12 and leave none for the cursor, so the line
  // counts as no longer fitting and goes to row 2.
  Asked narrower(asking("Q => "), 40, {}, folder_entries, 12);  // the window is 12 wide now
  narrower.type("abcdefg");
  out.clear();
  narrower.editor.resize(12, out);
  narrower.screen.feed(out, true);
  EXPECT_EQ(narrower.screen.row_trimmed(2), "Q => abcdefg");
  // The thirteenth column makes the line wrap by the new width, with the "g" on row 3.
  narrower.type(home + "x\r");
  EXPECT_EQ(narrower.editor.answer(), "xabcdefg");
  EXPECT_EQ(narrower.screen.row_trimmed(2), "Q => xabcdef");
  EXPECT_EQ(narrower.screen.row_trimmed(3), "g");
}

// Without the prompt (the program wrote its own), the answer is edited on
// the cursor's row, where it started.
TEST(AnswerEditor, WithoutThePromptTheAnswerIsEditedWhereItStarts) {
  Asked asked(asking("", 20));
  // Fed to the screen alone: the editor is not told of this text or of the column it starts in.
  asked.screen.feed("Own prompt: ");
  // "abd" becomes "abcd", Ctrl-K at its start empties it, and "w" goes in before "xy".
  asked.type("abd" + left + "c" + home + "\x0b" + "xy" + left + left + "w");
  EXPECT_EQ(asked.screen.row_trimmed(1), "Own prompt: wxy");
  asked.type("\r");
  EXPECT_EQ(asked.editor.answer(), "wxy");
}

TEST(AnswerEditor, UpAndDownWalkTheEarlierAnswers) {
  // The newest answer is last in the list, so the first Up shows "last". The field is 5 wide, and
  // "much too long" is passed over.
  Asked asked(asking("Q => ", 5), 80, {"first", "much too long", "last"});
  asked.type("new" + up);
  EXPECT_EQ(asked.screen.row_trimmed(1), "Q => last");
  asked.type(up + up);  // past the one that does not fit, and no further
  EXPECT_EQ(asked.screen.row_trimmed(1), "Q => first");
  // The backspace turns "first" into "firs" before the walk back down; the last two Ups find it
  // still changed.
  asked.type("\x7f" + down + down);
  EXPECT_EQ(asked.screen.row_trimmed(1), "Q => new") << "the line typed is kept";
  asked.type(up + up + "\r");
  EXPECT_EQ(asked.editor.answer(), "firs") << "an earlier answer keeps its edit";
}

// Takes the place of the real folder listing. A folder is named with its slash, as "sub/"; other
// names give the main list, whose entries serve the cases below, such as 60 letters for a field of
// 40.
std::vector<FolderEntry> test_folder(const std::string& folder) {
  if (folder == "sub/") return {{"deep.txt", false}};
  return {{"data.txt", false}, {"data two.txt", false},     {"d\xc3\xa9j\xc3\xa0.dat", false},
          {"sub", true},       {"\xe6\x97\xa5.txt", false}, {"~tilde", false},
          {".hidden", false},  {"datum.dat", false},        {std::string(60, 'x'), false}};
}

TEST(AnswerEditor, TabCompletesAFileName) {
  // Completing "s" must give "sub/" with the slash and no blank, so that "de" is then looked up
  // inside it. "da" stops at "dat", where data.txt and datum.dat part, and that progress rings no
  // bell.
  struct Case {
    const char* what;
    std::string keys;
    std::string answer;
    bool bell;
  } cases[] = {
      {"one name", "d\xc3\xa9\t", "d\xc3\xa9j\xc3\xa0.dat", false},
      {"a folder, then in it", "s\tde\t", "sub/deep.txt", false},
      {"as far as they agree", "da\t", "dat", false},
      {"none", "q\t", "q", true},
      {"a name with a blank is none", "data \t", "data ", true},
      {"a name code page 437 lacks is none", "\xe6\t", "\xe6", true},
      {"a special answer is none", "~\t", "~", true},
      {"dot files for a dot", ".\t", ".hidden", false},
      {"too long for the field", "xx\t", "xx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Asked asked(asking(" ... Name => ", 40, AnswerKind::file_name), 80, {}, test_folder);
    asked.type(c.keys + "\r");
    EXPECT_EQ(asked.editor.answer(), c.answer);
    EXPECT_EQ(asked.screen.bells() > 0, c.bell);
  }
}

TEST(AnswerEditor, ASecondTabListsTheChoices) {
  Asked asked(asking("Name => ", 40, AnswerKind::file_name), 30, {}, test_folder);
  // "dat" is already as far as the names agree, so the first Tab adds nothing and the second lists
  // them. "data two.txt" is not offered, because of its blank.
  asked.type("dat\t\t");
  EXPECT_EQ(asked.screen.row_trimmed(1), "Name => dat");
  EXPECT_EQ(asked.screen.row_trimmed(2), "data.txt   datum.dat");
  // The question is drawn again below the list, and typing goes on there: "datu" leaves one name
  // to complete.
  EXPECT_EQ(asked.screen.row_trimmed(3), "Name => dat");
  asked.type("u\t\r");
  EXPECT_EQ(asked.editor.answer(), "datum.dat");
}

TEST(AnswerEditor, TabIsNoKeyOfAnAnswerOtherThanAFileName) {
  Asked asked(asking("Q => "), 80, {}, test_folder);
  asked.type("d\t\r");
  EXPECT_EQ(asked.editor.answer(), "d");
  // The Tab is neither typed nor answered with a bell.
  EXPECT_EQ(asked.written, "d\n");
}

// The bytes in any pieces do what they do whole: an escape sequence or a
// character split between two reads is joined.
TEST(AnswerEditor, BytesInPiecesEditAsWhole) {
  const std::string keys = "d\xc3\xa9j" + left + "\x1b[1;5D" +
                           "x\x1b"
                           "b" +
                           erase_key + "\r";
  Asked whole(asking("Q => "));
  whole.type(keys);
  // Tries every cut between two bytes, among them those inside the \xc3\xa9 and just after an Esc.
  // The bytes written must agree too, not just the answer.
  for (std::size_t cut = 1; cut < keys.size(); ++cut) {
    Asked pieces(asking("Q => "));
    pieces.type(keys.substr(0, cut));
    pieces.type(keys.substr(cut));
    EXPECT_EQ(pieces.editor.answer(), whole.editor.answer()) << "cut at " << cut;
    EXPECT_EQ(pieces.written, whole.written) << "cut at " << cut;
  }
}

TEST(AnswerEditor, AnEscAloneIsNoKeyAndAStartedCharacterOneOnItsOwn) {
  Asked asked(asking("Q => "));
  asked.type("a\x1b");
  EXPECT_TRUE(asked.editor.pending());
  std::string out;
  // Gives up waiting for the rest of a sequence. The Esc is dropped, so the "[D" typed next is
  // plain text and not the left key.
  EXPECT_EQ(asked.editor.take_pending(out), Edited::going_on);
  asked.type("[Db\xc3");
  // The \xc3 is the first byte of a character whose second never comes; unlike the Esc it is kept
  // in the answer.
  asked.editor.take_pending(out);
  asked.type("\r");
  EXPECT_EQ(asked.editor.answer(), "a[Db\xc3") << "the Esc was taken alone";
}

}  // namespace
}  // namespace talvenik
