// A line editor plugged in through keyboard_use(AnswerSource&) is told each
// question: the prompt as the terminal shows it, whether it is hidden, the
// field's width and the kind of answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/captured_console.hpp"
#include "talvenik/arguments.hpp"
#include "talvenik/keyboard_text.hpp"
#include "talvenik/line_source.hpp"
#include "talvenik/pause.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {
namespace {

struct Told {
  std::string prompt;
  bool hidden;
  std::size_t width;
  AnswerKind kind;
  bool operator==(const Told&) const = default;
};

void PrintTo(const Told& told, std::ostream* out) {
  *out << testing::PrintToString(told.prompt) << (told.hidden ? " hidden" : "") << " width "
       << told.width << " kind " << static_cast<int>(told.kind);
}

// Answers "x" to every question and keeps what it was told.
class Editor final : public AnswerSource {
 public:
  Editor() { keyboard_use(*this); }
  ~Editor() { keyboard_use_standard_input(); }
  int next_answer(std::string& line, const Question& question) override {
    told.push_back({std::string(question.prompt), question.hidden, question.width, question.kind});
    line = "x";
    return 0;
  }
  std::vector<Told> told;
};

class AnswerSources : public testing::Test {
 protected:
  void SetUp() override {
    terminal_init(Encoding::utf8);
    screen_state = {};
    unsetenv("COMSPEC");
  }
  void TearDown() override {
    screen_state = {};
    terminal_strip_colors(false);
    terminal_init(Encoding::cp437);
  }
  test::CapturedConsole screen_;
  Editor editor_;
};

TEST_F(AnswerSources, AreToldEachQuestion) {
  std::string answer(5, ' '), name(40, ' '), text(12, ' ');
  read_answer("Caf\x82 <Y>/N", answer);
  read_answer("!Secret", answer);
  read_file_name("$ ... Name of EXISTING INPUT file", name);
  file_name_for_blank(9);
  keyboard_read_text(text);
  pause_for_command();
  const std::vector<Told> expected{
      {"Caf\xc3\xa9 <Y>/N => ", false, 5, AnswerKind::answer},
      {"Secret ", true, 5, AnswerKind::answer},
      {" ... Name of EXISTING INPUT file => ", false, 40, AnswerKind::file_name},
      {"UNIT 9? ", false, 80, AnswerKind::file_name},
      {"", false, 12, AnswerKind::answer},
      {"", false, 127, AnswerKind::command},
  };
  EXPECT_EQ(editor_.told, expected);
}

// With colours, the prompt is drawn in the text colour and ends in the
// typing colour; where the terminal drops colours, so does the prompt.
TEST_F(AnswerSources, TheColorsThePromptIsShownIn) {
  set_default_colors();
  std::string answer(3, ' ');
  read_answer("Q", answer);
  terminal_strip_colors(true);
  read_answer("Q", answer);
  ASSERT_EQ(editor_.told.size(), 2u);
  EXPECT_EQ(editor_.told[0].prompt, "\x1b[0;37;44mQ => \x1b[1;33;44m");
  EXPECT_EQ(editor_.told[1].prompt, "Q => ");
}

// A LineSource of 1.1 is still asked only for lines.
TEST_F(AnswerSources, ALineSourceOfOldIsAskedForLines) {
  struct Old final : LineSource {
    int next_line(std::string& line) override {
      line = "yes";
      return 0;
    }
  } old;
  keyboard_use(old);
  std::string answer(3, ' ');
  read_answer("Q", answer);
  EXPECT_EQ(answer, "YES");
  EXPECT_TRUE(editor_.told.empty());
}

}  // namespace
}  // namespace talvenik
