// A unit test of questions, in the test's own process: keyboard lines from a
// script (keyboard_use), the bytes collected (console_use), and the
// program's end seen as an exception (program_end_use).
#include <gtest/gtest.h>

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
// lines, and an end that throws.
class Questions : public testing::Test {
 protected:
  void SetUp() override {
    terminal_init(Encoding::cp437);
    console_use(console_);
    program_end_use([](int status) { throw Ended{status}; });
  }
  void TearDown() override {
    program_end_use(nullptr);
    keyboard_use_standard_input();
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

TEST_F(Questions, EndOfInputEndsTheProgramWithStatus1) {
  type({});
  FixedText<5> answer;
  EXPECT_EQ(status_of([&] { read_answer("Name", answer); }), 1);
}

}  // namespace
