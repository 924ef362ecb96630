// terminal_line_editing: questions answered with the line editor on a
// pseudo-terminal, the history it keeps and its file, and nothing changed
// where it cannot edit.
#include "talvenik/line_editing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogue_fixture.hpp"
#include "support/child_options.hpp"
#include "support/pty_session.hpp"
#include "support/scoped_env.hpp"
#include "talvenik/dialogue_state.hpp"
#include "talvenik/output.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/text.hpp"

namespace talvenik {
namespace {

const std::string up = "\x1b[A";

// Asks a question and writes what came back, without its trailing blanks,
// as a record.
void ask_and_show(std::string_view prompt, bool file_name = false) {
  std::array<char, 20> answer{};
  if (file_name)
    read_file_name(prompt, answer);
  else
    read_answer(prompt, answer);
  const auto length = static_cast<std::size_t>(trimmed_length(answer));
  console_write({test::answer_record(std::string(answer.data(), length))}, Stay::no);
}

// What a child shows for an answer it got.
std::string shown(std::string_view answer) {
  return test::answer_record(answer).substr(1);  // the record's carriage control is no text
}

const std::string editing_on = "editing on", editing_off = "editing off";

// A child on a terminal that turns line editing on and runs `questions`.
class Editing {
 public:
  Editing(const std::string& history_file, std::size_t length,
          const std::function<void()>& questions)
      : session_(
            [=] {
              terminal_init(Encoding::utf8);
              console_init();
              const bool on = terminal_line_editing(history_file, length);
              console_write({" " + (on ? editing_on : editing_off)}, Stay::no);
              questions();
              console_close();
              return 0;
            },
            {}) {}

  // Waits for `prompt` after what was read so far, then types `keys`.
  void answer(std::string_view prompt, std::string_view keys) {
    ASSERT_TRUE(session_.read_until_text(prompt, 10, read_)) << session_.output();
    read_ = session_.output().size();
    session_.type(keys);
  }
  test::ChildResult finish() { return session_.finish(10); }

 private:
  test::PtySession session_;
  std::size_t read_ = 0;
};

std::filesystem::path history_of(const test::ConfigFolders& folders) {
  return folders.root() / "config" / "talvenik" / "t.history";
}

TEST(LineEditing, OverPipesEveryByteStaysAsWithoutIt) {
  test::ConfigFolders folders;
  // A history file it could not read would be said, were it read.
  std::filesystem::create_directories(history_of(folders));
  const auto run = [](bool call) {
    test::ChildOptions options = test::child_options("ab\x1b[Dc\n");
    return test::run_dialogue(
        [call] {
          if (call && terminal_line_editing("t.history")) return 2;
          ask_and_show("Q");
          return 0;
        },
        options);
  };
  const test::ChildResult with = run(true), without = run(false);
  EXPECT_EQ(with.exit_code, 0) << with.err;
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.err, "");
  EXPECT_NE(with.out.find(shown("AB\x1b[DC")), std::string::npos) << with.out;
}

TEST(LineEditing, RefusesWhatItCannotUseAndChangesNothing) {
  const struct {
    std::string name;
    std::size_t length;
    bool on;
  } cases[] = {
      {"", default_history_length, true},
      {"my-prog_1.history", longest_history_length, true},
      {".hidden", 0, true},
      {"a/b", 10, false},
      {"..", 10, false},
      {".", 10, false},
      {"with blank", 10, false},
      {"caf\xc3\xa9", 10, false},
      {"nl\n", 10, false},
      {std::string(256, 'x'), 10, false},
      {"ok", longest_history_length + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ConfigFolders folders;
    Editing editing(c.name, c.length, [] { ask_and_show("Q"); });
    editing.answer(c.on ? editing_on : editing_off, "ab\x1b[Dc\r");
    const test::ChildResult result = editing.finish();
    EXPECT_EQ(result.exit_code, 0) << result.out;
    // The terminal's own line editing takes Left as bytes of the line.
    EXPECT_NE(result.out.find(shown(c.on ? "ACB" : "AB\x1b[DC")), std::string::npos) << result.out;
  }
  test::ScopedEnv dumb("TERM", "dumb");
  Editing editing("", 10, [] {});
  editing.answer(editing_off, "");
  EXPECT_EQ(editing.finish().exit_code, 0);
}

// Up walks the answers of the question's kind; a hidden answer and the
// special answers are none of them, and the file keeps what the run kept.
TEST(LineEditing, KeepsEachKindApartAndNoHiddenOrSpecialAnswer) {
  test::ConfigFolders folders;
  Editing editing("t.history", default_history_length, [] {
    ask_and_show("First");
    ask_and_show("!Secret");
    ask_and_show("Second");
    ask_and_show("$File", true);
    ask_and_show("Third");
    ask_and_show("Last");
  });
  editing.answer("First => ", "one\r");
  editing.answer("Secret ", "hush\r");
  editing.answer("Second => ", "?\r");  // the help page, then the question again
  editing.answer("Second => ", "two\r");
  editing.answer("File => ", up + "data.txt\r");
  editing.answer("Third => ", up + up + "\r");
  editing.answer("Last => ", "/\r");
  const test::ChildResult result = editing.finish();
  EXPECT_EQ(result.exit_code, 0);
  const std::string& out = result.out;
  EXPECT_NE(out.find(shown("data.txt")), std::string::npos) << "no file name came before\n" << out;
  EXPECT_NE(out.find(shown("ONE")), std::string::npos)
      << "two back: neither \"hush\" nor \"?\" between\n"
      << out;
  EXPECT_EQ(test::file_or_missing(history_of(folders)), "a one\na two\na one\nf data.txt\n");
}

// The file holds the newest answers of each kind, read again by the next
// run; dialogue_reset empties the run's history, not the file.
TEST(LineEditing, TheHistoryFileIsBoundedAndKeptBetweenRuns) {
  test::ConfigFolders folders;
  {
    Editing first("t.history", 2, [] {
      for (int i = 0; i < 3; ++i) ask_and_show("Q");
    });
    for (const char* answer : {"a\r", "b\r", "c\r"}) first.answer("Q => ", answer);
    EXPECT_EQ(first.finish().exit_code, 0);
  }
  EXPECT_EQ(test::file_or_missing(history_of(folders)), "a b\na c\n");
  Editing second("t.history", 2, [] {
    ask_and_show("Again");
    dialogue_reset();
    ask_and_show("Reset");
  });
  second.answer("Again => ", up + up + up + "\r");
  second.answer("Reset => ", up + "\r");
  const test::ChildResult result = second.finish();
  EXPECT_NE(result.out.find(shown("B")), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(shown("")), std::string::npos) << result.out;
  EXPECT_EQ(test::file_or_missing(history_of(folders)), "a c\na b\n");
}

// A file in its place that cannot be read is said once and left as it is;
// the run keeps its answers all the same.
TEST(LineEditing, AHistoryFileThatCannotBeKeptIsSaidOnceAndLeftAsItIs) {
  test::ConfigFolders folders;
  std::filesystem::create_directories(history_of(folders) / "inside");
  Editing editing("t.history", default_history_length, [] {
    ask_and_show("Q");
    ask_and_show("Q");
  });
  editing.answer("Q => ", "kept\r");
  editing.answer("Q => ", up + "\r");
  const test::ChildResult result = editing.finish();
  EXPECT_EQ(result.exit_code, 0);
  const std::string said = "talvenik: the answers' history cannot be kept in " +
                           history_of(folders).string() + ": Is a directory\n";
  const std::size_t at = result.out.find(said);
  EXPECT_NE(at, std::string::npos) << result.out;
  EXPECT_EQ(result.out.find(said, at + 1), std::string::npos) << "said once\n" << result.out;
  const std::string kept = shown("KEPT");
  EXPECT_NE(result.out.find(kept), result.out.rfind(kept)) << "Up gave it again\n" << result.out;
  EXPECT_TRUE(std::filesystem::is_directory(history_of(folders) / "inside"));
}

}  // namespace
}  // namespace talvenik
