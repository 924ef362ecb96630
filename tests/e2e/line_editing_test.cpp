// The dialogue library's line editor as a user meets it: the example
// questionnaire in a tmux pane, run from an interactive shell, edited with
// the keys, its history kept across questions and runs, a file name
// completed with Tab, and the window resized, the program stopped and
// continued, and ended with Ctrl-C on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "saver_run.hpp"
#include "support/child_run.hpp"
#include "support/need_tool.hpp"
#include "support/temp_files.hpp"
#include "tmux_server.hpp"

namespace talvenik::test {
namespace {

// A few lines a data file of measurements starts with.
constexpr std::string_view measurements =
    "1950   12   15   31  102  154  201  230  221  170   98   41   17\r\n"
    "1951    8   -3   27   95  160  199  241  215  164  103   38   11\r\n"
    "1952   14   19   44  110  149  188  226  230  181   90   52   20\r\n";

bool shows(const std::string& screen, std::string_view text) {
  return screen.find(text) != std::string::npos;
}

class LineEditingInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tool_missing(find_tool("tmux"), "tmux")) GTEST_SKIP() << "needs the package tmux";
    std::filesystem::create_directories(config());
  }

  std::filesystem::path config() const { return folder_.path() / "config"; }
  std::filesystem::path history() const { return config() / "talvenik" / "ask.history"; }

  // An interactive shell in a pane of the given size, in the test's folder,
  // the per-user folder in it too.
  void start_shell(int rows = 24, int cols = 80) {
    const ChildResult started = tmux_.run(
        {"new-session", "-d", "-s", "main", "-x", std::to_string(cols), "-y", std::to_string(rows),
         "-c", folder_.path().string(), find_tool("env"), "XDG_CONFIG_HOME=" + config().string(),
         "HOME=" + folder_.path().string(), "PS1=$ ", "/bin/sh", "-i"});
    ASSERT_EQ(started.exit_code, 0) << started.err;
    ASSERT_TRUE(wait_for_text("$")) << tmux_.capture();
  }

  // ask, from the shell, which keeps its terminal's settings to compare,
  // on a cleared screen (no earlier run's prompt is taken for its own).
  void start_ask() {
    type_text("clear; s=$(stty -g); " + built_program("examples/ask"));
    keys({"Enter"});
    ASSERT_TRUE(tmux_.wait_for(
        [](const std::string& s) { return shows(s, "<Y>/N =>") && !shows(s, "settings back"); },
        10))
        << tmux_.capture();
  }

  void type_text(const std::string& text) {
    ASSERT_EQ(tmux_.run({"send-keys", "-t", "main", "-l", text}).exit_code, 0);
  }
  // tmux's key names: Left, Home, BSpace, C-w, Enter, ...
  void keys(std::initializer_list<std::string> names) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_EQ(tmux_.run(args).exit_code, 0);
  }
  // The pane's rows come without their trailing blanks: so does `text`.
  bool wait_for_text(std::string_view text, double seconds = 10) {
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    return tmux_.wait_for([&](const std::string& s) { return shows(s, text); }, seconds);
  }
  // The cursor's row and column in the pane, from 0.
  std::pair<int, int> cursor() const {
    const std::string at =
        tmux_.run({"display", "-p", "-t", "main", "#{cursor_y} #{cursor_x}"}).out;
    const std::size_t blank = at.find(' ');
    return {std::stoi(at.substr(0, blank)), std::stoi(at.substr(blank + 1))};
  }
  // At the shell's prompt again: whether the terminal's settings are those
  // it had before ask.
  bool settings_back() {
    type_text("[ \"$(stty -g)\" = \"$s\" ] && echo 'settings back'");
    keys({"Enter"});
    return wait_for_text("\nsettings back");
  }
  // Enter at each question after the name, up to the end.
  void enter_to_the_end() {
    for (std::string_view prompt : {"not shown", "<BLUE> =>", "INPUT file =>"}) {
      ASSERT_TRUE(wait_for_text(prompt)) << tmux_.capture();
      keys({"Enter"});
    }
    ASSERT_TRUE(wait_for_text("Thank you.")) << tmux_.capture();
    ASSERT_TRUE(settings_back()) << tmux_.capture();
  }

  TempFolder folder_;
  Tmux tmux_;
};

TEST_F(LineEditingInTmux, TheKeysEditTheAnswerAndUpBringsBackAnEarlierOne) {
  start_shell();
  start_ask();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<nobody> => "));
  // Ctrl-S holds no output: it is a key, and no key of the editor's.
  keys({"C-s"});
  type_text("lovelace");
  keys({"Home"});
  type_text("Ada ");
  keys({"End", "C-w"});
  type_text("Byron King");
  keys({"Left", "Left", "Left", "Left", "C-k", "C-a", "Right", "Right", "Right", "Delete", "C-e",
        "BSpace"});
  ASSERT_TRUE(wait_for_text("<nobody> => AdaByron")) << tmux_.capture();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("(it is not shown) "));
  type_text("hunter2");
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<BLUE> => "));
  // The secret word is no earlier answer: Up shows the name.
  keys({"Up"});
  ASSERT_TRUE(wait_for_text("<BLUE> => AdaByron")) << tmux_.capture();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("INPUT file => "));
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("Thank you.")) << tmux_.capture();
  ASSERT_TRUE(settings_back()) << tmux_.capture();
  const std::string screen = tmux_.capture();
  EXPECT_TRUE(shows(screen, "Name: AdaByron")) << screen;
  EXPECT_TRUE(shows(screen, "Favourite colour: ADABYRON")) << screen;
  EXPECT_FALSE(shows(screen, "hunter2")) << screen;
  EXPECT_FALSE(shows(read_file(history()), "hunter2"));

  // The next run walks back to the answers of the last.
  start_ask();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<nobody> => "));
  keys({"Up"});
  EXPECT_TRUE(wait_for_text("<nobody> => AdaByron")) << tmux_.capture();
}

// The names that complete are those the library could open: not one with
// a blank, nor one code page 437 cannot write.
TEST_F(LineEditingInTmux, TabCompletesAFileNameFromAFolderOfUtf8Names) {
  for (const char* name :
       {"mesures.dat", "m\xc3\xa9t\xc3\xa9o.dat", "m\xc3\xa9t\xc3\xa9o 2.dat", "m\xe6\x97\xa5.dat"})
    write_file(folder_.path() / name, measurements);
  start_shell();
  start_ask();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<nobody> => "));
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("(it is not shown) "));
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<BLUE> => "));
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("INPUT file => "));
  type_text("m");
  keys({"Tab", "Tab"});
  ASSERT_TRUE(wait_for_text("mesures.dat  m\xc3\xa9t\xc3\xa9o.dat")) << tmux_.capture();
  type_text("\xc3\xa9");
  keys({"Tab"});
  ASSERT_TRUE(wait_for_text("INPUT file => m\xc3\xa9t\xc3\xa9o.dat")) << tmux_.capture();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("correct?  <Y>/N => ")) << tmux_.capture();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("Thank you.")) << tmux_.capture();
  ASSERT_TRUE(settings_back()) << tmux_.capture();
  const std::string screen = tmux_.capture();
  EXPECT_TRUE(shows(screen, "Data file: m\xc3\xa9t\xc3\xa9o.dat")) << screen;
  EXPECT_FALSE(shows(screen, "\xe6\x97\xa5")) << screen;
  EXPECT_FALSE(shows(screen, "o 2.dat")) << screen;
}

// A narrower window: the prompt and the answer again for its width, and
// the edits go on there.
TEST_F(LineEditingInTmux, AResizeWhileEditingShowsTheAnswerForTheNewWidth) {
  start_shell(24, 60);
  start_ask();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<nobody> => "));
  type_text("0123456789abcdefghijklmnopqrstuvwxyz");
  ASSERT_TRUE(wait_for_text("xyz"));
  ASSERT_EQ(tmux_.run({"resize-window", "-t", "main", "-x", "30"}).exit_code, 0);
  ASSERT_TRUE(tmux_.wait_for(
      [](const std::string& s) {
        return shows(s, "Your name  <nobody> => 0123456\n789abcdefghijklmnopqrstuvwxyz");
      },
      10))
      << tmux_.capture();
  keys({"Home", "Delete", "End"});
  type_text("!");
  ASSERT_TRUE(wait_for_text("<nobody> => 1234567\n89abcdefghijklmnopqrstuvwxyz!"))
      << tmux_.capture();
  keys({"Enter"});
  ASSERT_EQ(tmux_.run({"resize-window", "-t", "main", "-x", "60"}).exit_code, 0);
  enter_to_the_end();
  EXPECT_TRUE(shows(read_file(history()), "a 123456789abcdefghijklmnopqrstuvwxyz!\n"));
}

// Ctrl-Z gives the shell its terminal back as it was; fg shows the prompt
// and the answer again, the cursor where it was.
TEST_F(LineEditingInTmux, AfterCtrlZAndFgThePromptAndTheAnswerComeBack) {
  start_shell();
  start_ask();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<nobody> => "));
  type_text("ab");
  keys({"Left"});
  // What is typed after the stop is the shell's.
  ASSERT_TRUE(tmux_.wait_for([&](const std::string&) { return cursor().second == 24; }, 10));
  keys({"C-z"});
  ASSERT_TRUE(wait_for_text("Stopped")) << tmux_.capture();
  ASSERT_TRUE(settings_back()) << tmux_.capture();
  type_text("fg");
  keys({"Enter"});
  ASSERT_TRUE(tmux_.wait_for(
      [](const std::string& s) {
        return s.find("<nobody> => ab", s.find("settings back")) != std::string::npos;
      },
      10))
      << tmux_.capture();
  EXPECT_EQ(cursor().second, 24) << "after the a";
  type_text("X");
  keys({"Enter"});
  enter_to_the_end();
  EXPECT_TRUE(shows(tmux_.capture(), "Name: aXb")) << tmux_.capture();
}

// Ctrl-C ends ask at once: the cursor after the answer, the shell's
// terminal as it was.
TEST_F(LineEditingInTmux, CtrlCEndsItWithTheTerminalGivenBack) {
  start_shell();
  start_ask();
  keys({"Enter"});
  ASSERT_TRUE(wait_for_text("<nobody> => "));
  type_text("abc");
  keys({"Left", "Left"});
  ASSERT_TRUE(wait_for_text("<nobody> => abc"));
  keys({"C-c"});
  ASSERT_TRUE(wait_for_text("<nobody> => abc\n$")) << "the shell's prompt below\n"
                                                   << tmux_.capture();
  EXPECT_TRUE(settings_back()) << tmux_.capture();
  EXPECT_FALSE(shows(tmux_.capture(), "Name: ")) << tmux_.capture();
}

}  // namespace
}  // namespace talvenik::test
