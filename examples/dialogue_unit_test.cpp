// A unit test of questions, in the test's own process: keyboard lines from a
// script (keyboard_use), the bytes collected (console_use), the program's
// end seen as an exception (program_end_use), the colour file in a folder of
// the test's own (config_folder_use), and the library's state put back
// after each test (dialogue_reset).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <talvenik/dialogue.hpp>

using namespace talvenik;

namespace {

class Script final : public LineSource {
 public:
  explicit Script(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int next_line(std::string& line) override {
    if (next_ == lines_.size()) return -1;  // end of input
    line = lines_[next_++];
    return 0;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

struct Collected final : ByteSink {
  std::string bytes;
  void put(std::string_view piece) override { bytes += piece; }
};

struct Ended {
  int status;
};

// Each test: its own console (input and output apart, as over pipes), typed
// lines, an end that throws, and a folder of its own for the colour file.
class Questions : public testing::Test {
 protected:
  // Once, as a program calls it once at its start.
  static void SetUpTestSuite() { terminal_init(Encoding::cp437); }

  void SetUp() override {
    console_use(console_);
    program_end_use([](int status) { throw Ended{status}; });
    std::string pattern = (std::filesystem::temp_directory_path() / "questions-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    ASSERT_TRUE(config_folder_use(folder_.string()));
  }
  void TearDown() override {
    dialogue_reset();  // no colour or unit of this test reaches the next
    config_folder_use("");
    program_end_use(nullptr);
    keyboard_use_standard_input();
    std::filesystem::remove_all(folder_);
  }
  void type(std::vector<std::string> lines) {
    script_ = Script(std::move(lines));
    keyboard_use(script_);
  }
  // The status the program ended with, or -1 when `run` returned.
  template <typename Run>
  int status_of(Run run) {
    try {
      run();
    } catch (const Ended& ended) {
      return ended.status;
    }
    return -1;
  }

  Collected screen_;
  Console console_{screen_, false};
  Script script_{{}};
  std::filesystem::path folder_;
};

TEST_F(Questions, AnAnswerComesBackInCapitals) {
  type({"yes"});
  FixedText<5> answer;
  read_answer("Go on?  <Y>/N", answer);
  EXPECT_EQ(answer.view(), "YES  ");
  EXPECT_EQ(screen_.bytes, "Go on?  <Y>/N => ");
}

TEST_F(Questions, HelpThenTheSameQuestionAgain) {
  type({"?", "n"});
  FixedText<1> answer;
  read_answer("Go on?  <Y>/N", answer);
  EXPECT_EQ(answer.view(), "N");
  EXPECT_EQ(screen_.bytes.find("Go on?  <Y>/N => "), 0u);
  EXPECT_NE(screen_.bytes.rfind("Go on?  <Y>/N => "), 0u) << "asked twice";
}

TEST_F(Questions, ASlashEndsTheProgramWithStatus0) {
  type({"/"});
  FixedText<1> answer;
  EXPECT_EQ(status_of([&] { read_answer("Go on?  <Y>/N", answer); }), 0);
}

TEST_F(Questions, AMissingFileEndsTheProgramWithStatus1) {
  FixedText<40> name("no-such-file.dat");
  EXPECT_EQ(status_of([&] { file_control(7, name, 0, "*O"); }), 1);
  EXPECT_NE(screen_.bytes.find("Cannot open file no-such-file.dat"), std::string::npos);
}

// "~" opens the colour menu; the scheme chosen ("c", Cielo) is saved in the
// test's folder, never in the user's own, and is gone for the next test.
TEST_F(Questions, TheColorMenuSavesInTheTestsFolder) {
  type({"~", "c", "n"});
  FixedText<1> answer;
  read_answer("Go on?  <Y>/N", answer);
  EXPECT_EQ(answer.view(), "N");
  std::ifstream saved(folder_ / "QRB.INI");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "P174134070\r\n");
  EXPECT_TRUE(color_enabled(screen_state.text_color));
}

TEST_F(Questions, EachTestStartsWithoutColors) {
  EXPECT_FALSE(color_enabled(screen_state.text_color));
}

TEST_F(Questions, EndOfInputEndsTheProgramWithStatus1) {
  type({});
  FixedText<5> answer;
  EXPECT_EQ(status_of([&] { read_answer("Name", answer); }), 1);
}

}  // namespace
