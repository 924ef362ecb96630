// The savers that ask for a seed, as a user meets them: the start-up
// screen, the answer, the bytes that follow it over pipes and over a
// terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver_run.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik::test {
namespace {

std::vector<const SaverProgram*> typed() {
  std::vector<const SaverProgram*> programs;
  for (const std::string& name : typed_savers()) programs.push_back(&saver_program(name));
  return programs;
}

const std::vector<const SaverProgram*> savers = typed();

TEST(StartUpScreen, EndOfPipedInputEndsWithAMessage) {
  for (const SaverProgram* s : savers) {
    ChildResult r = run_saver(s->name, {});
    EXPECT_EQ(to_cp437(r.out), start_up_screen(*s) + "\r\n") << s->name;
    EXPECT_EQ(r.exit_code, 1) << s->name;
    EXPECT_EQ(r.err, std::string(s->name) + ": end of input at the seed prompt\n") << s->name;
  }
}

TEST(StartUpScreen, ScreenShowsTitleReminderAndPrompt) {
  for (const SaverProgram* s : savers) {
    ScreenModel screen;
    screen.feed(run_saver(s->name, {}).out, true);
    const int title_row = static_cast<int>(s->banner_lines.size()) + 1;
    for (int row = 1; row < title_row; ++row)
      EXPECT_EQ(screen.row_trimmed(row), s->banner_lines[row - 1]) << s->name;
    std::string title = screen.row(title_row);
    EXPECT_EQ(title.substr(0, 32),
              std::string("Screen saver ") + s->title_number + std::string(18, ' '));
    EXPECT_EQ(title.substr(32, 27), "(Remember: Ctrl-C to exit!)") << s->name;
    EXPECT_EQ(screen.row_trimmed(title_row + 1), "Enter a large number =>");
    const Cell& first = screen.at(title_row, 1);
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.foreground, 32);
    EXPECT_EQ(first.background, 40);
    EXPECT_EQ(screen.scrolls(), 0);
  }
}

// On a terminal the program waits with the cursor right after "=> ".
TEST(StartUpScreen, CursorWaitsAfterThePrompt) {
  ChildOptions options;
  options.via = Via::pty;
  options.timeout_seconds = 1;
  const SaverProgram& saver = *savers.front();
  ChildResult r = run_saver(saver.name, {}, options);
  EXPECT_TRUE(r.timed_out);  // it waits for the answer
  EXPECT_EQ(to_cp437(r.out), start_up_screen(saver));
  ScreenModel screen;
  screen.feed(r.out, true);
  EXPECT_EQ(screen.cursor_row(), static_cast<int>(saver.banner_lines.size()) + 2);
  EXPECT_EQ(screen.cursor_col(), 25);
}

struct Start {
  const char* name;
  Via via;
  bool typed;  // typed at the prompt, else --seed
  bool echo;
};

void PrintTo(const Start& s, std::ostream* os) {
  *os << s.name;
}

class AnswerAndClear : public testing::TestWithParam<Start> {};

// The same seed gives the same bytes whether typed or given with --seed; the
// record after the answer differs between pipes and a terminal only as the
// console states make it.
TEST_P(AnswerAndClear, ExactBytesAroundTheAnswer) {
  const Start& start = GetParam();
  for (const SaverProgram* s : savers) {
    ChildOptions options;
    options.via = start.via;
    options.echo = start.echo;
    std::vector<std::string> args = {"--steps", "300"};
    if (start.typed)
      options.input = "5\n";
    else
      args.insert(args.end(), {"--seed", "5"});
    ChildResult r = run_saver(s->name, args, options);
    ASSERT_EQ(r.exit_code, 0) << s->name << " " << r.err;
    std::string expected =
        start_up_screen(*s) + (start.echo ? "5\n" : "") + after_answer(*s, start.via);
    std::string out = to_cp437(r.out);
    ASSERT_EQ(out.substr(0, expected.size()), expected) << s->name;
    EXPECT_TRUE(out.ends_with("\r\n")) << s->name;

    // The animation itself is the same in every case.
    ChildResult reference = run_saver(s->name, {"--steps", "300", "--seed", "5"});
    std::string reference_out = to_cp437(reference.out);
    size_t reference_start = start_up_screen(*s).size() + after_answer(*s, Via::pipes).size();
    EXPECT_EQ(out.substr(expected.size()), reference_out.substr(reference_start)) << s->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, AnswerAndClear,
                         testing::Values(Start{"PipesTyped", Via::pipes, true, false},
                                         Start{"PipesSeedOption", Via::pipes, false, false},
                                         Start{"TerminalTyped", Via::pty, true, false},
                                         Start{"TerminalTypedWithEcho", Via::pty, true, true},
                                         Start{"TerminalSeedOption", Via::pty, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line that is not a whole number brings the start-up screen back. Over
// pipes the output still continues the prompt's line, so the first record is
// written whole (its blank included); on a terminal the read ended the line.
TEST(BadAnswer, RedrawsTheStartUpScreen) {
  for (const char* bad : {"abc", "1.5", "7e3", "-", "12 x"}) {
    for (Via via : {Via::pipes, Via::pty}) {
      for (const SaverProgram* s : savers) {
        ChildOptions options;
        options.via = via;
        options.input = std::string(bad) + "\n5\n";
        ChildResult r = run_saver(s->name, {"--steps", "0"}, options);
        std::string screen = start_up_screen(*s);
        std::string expected =
            screen + (via == Via::pipes ? " " : "\r\n") + screen + after_answer(*s, via);
        EXPECT_EQ(to_cp437(r.out).substr(0, expected.size()), expected)
            << s->name << " answer '" << bad << "'";
        EXPECT_EQ(r.exit_code, 0);
      }
    }
  }
}

// On a terminal the user can type again after Ctrl-D: the start-up screen
// comes back (after the line break the read left pending).
TEST(BadAnswer, EndOfInputOnATerminalAsksAgain) {
  for (const SaverProgram* s : savers) {
    ChildOptions options;
    options.via = Via::pty;
    options.input =
        "\x04"
        "5\n";
    ChildResult r = run_saver(s->name, {"--steps", "0"}, options);
    std::string screen = start_up_screen(*s);
    std::string expected = screen + "\r\n" + screen + after_answer(*s, Via::pty);
    EXPECT_EQ(to_cp437(r.out).substr(0, expected.size()), expected) << s->name;
    EXPECT_EQ(r.exit_code, 0) << s->name;
  }
}

// Answers that must give the same animation, and some that must not.
TEST(SeedAnswers, SameNumberSameAnimation) {
  auto animation = [](const std::string& saver, const std::string& typed) {
    ChildOptions options;
    options.input = typed + "\n";
    ChildResult r = run_saver(saver, {"--steps", "500"}, options);
    EXPECT_EQ(r.exit_code, 0) << "answer '" << typed << "' " << r.err;
    return r.out.substr(r.out.find("=> ") + 3);
  };
  struct Same {
    std::string a, b;
  };
  for (const std::string& saver : {first_saver(Seeding::prompt), first_saver(Seeding::bounce)}) {
    for (const Same& same : {Same{"", "94114"}, Same{"0", "94114"}, Same{"   0   ", "94114"},
                             Same{"94114", "28578"}, Same{"  +28578", "28578"}, Same{"-1", "65535"},
                             Same{"1", "65537"}, Same{"0000000000579", "57"}})
      EXPECT_EQ(animation(saver, same.a), animation(saver, same.b))
          << saver << ": '" << same.a << "' and '" << same.b << "'";
    EXPECT_NE(animation(saver, "1"), animation(saver, "2")) << saver;
  }
}

TEST(Encoding, Cp437AndUtf8ShowTheSameScreen) {
  for (const SaverProgram* s : savers) {
    const std::string name(s->name);
    ChildResult utf8 = run_saver(name, {"--steps", "3000", "--seed", "77"});
    ChildResult cp437 = run_saver(name, {"--steps", "3000", "--seed", "77", "--cp437"});
    EXPECT_EQ(to_cp437(utf8.out), cp437.out) << s->name;
    EXPECT_NE(utf8.out, cp437.out) << s->name << ": the glyphs should be translated";
    ScreenModel from_utf8, from_cp437;
    from_utf8.feed(utf8.out, true);
    from_cp437.feed(cp437.out);
    for (int r = 1; r <= ScreenModel::rows; ++r) EXPECT_EQ(from_utf8.row(r), from_cp437.row(r));
  }
}

// The colour changes at the step its period gives, and seven periods run
// through every colour once, wrapping after 37.
TEST(ColorCycle, ChangesOnThePeriodStep) {
  for (const SaverProgram* s : savers) {
    if (!s->params) continue;  // saver3's walker draws on random backgrounds
    const std::string name(s->name);
    const int period = s->params->color_period;
    EXPECT_FALSE(step_bytes(name, 3, period - 1).starts_with(esc + "[3")) << name;
    EXPECT_TRUE(step_bytes(name, 3, period).starts_with(esc + "[33m")) << name;
    EXPECT_TRUE(step_bytes(name, 3, 2 * period).starts_with(esc + "[34m")) << name;

    std::string out =
        run_saver(name, {"--seed", "3", "--steps", std::to_string(7 * period), "--cp437"}).out;
    std::vector<std::string> colors;
    for (const Item& item : read_items(out))
      if (item.kind == Item::sgr && item.raw.size() == 2) colors.push_back(item.raw);
    EXPECT_EQ(colors, (std::vector<std::string>{"33", "34", "35", "36", "37", "31", "32"})) << name;
  }
}

// What the engine savers leave on the screen: only their glyphs, never the
// last cell, never a scroll.
TEST(EngineScreen, OnlyTableGlyphsAndNeverTheLastCell) {
  for (const SaverProgram* s : savers) {
    if (!s->params) continue;  // saver3's walker has its own test
    const std::string name(s->name), glyphs = glyphs_of(*s);
    for (const char* seed : {"1", "94114", "-12345"}) {
      ChildResult r = run_saver(name, {"--seed", seed, "--steps", "30000"});
      ScreenModel screen;
      screen.feed(r.out, true);
      EXPECT_EQ(screen.scrolls(), 0) << name << " seed " << seed;
      EXPECT_FALSE(screen.at(25, 80).written) << name << " seed " << seed;
      int drawn = 0;
      for (int row = 1; row <= ScreenModel::rows; ++row) {
        for (int col = 1; col <= ScreenModel::cols; ++col) {
          const Cell& cell = screen.at(row, col);
          if (!cell.written) continue;
          ++drawn;
          EXPECT_NE(glyphs.find(static_cast<char>(cell.ch)), std::string::npos)
              << name << " drew byte " << int(cell.ch) << " at " << row << "," << col;
        }
      }
      EXPECT_GT(drawn, 100) << name;
      for (const Item& draw : draws_of(read_items(to_cp437(r.out))))
        EXPECT_LT(draw.row * draw.col, 2000) << name << " drew at " << draw.raw;
    }
  }
}

TEST(Saver4, FrameCornersFirstThenTheStartMark) {
  ChildResult r = run_saver("saver4", {"--seed", "8", "--steps", "0", "--cp437"});
  const SaverProgram& saver4 = saver_program("saver4");
  std::string prefix = start_up_screen(saver4) + after_answer(saver4, Via::pipes);
  ASSERT_EQ(r.out.substr(0, prefix.size()), prefix);
  std::vector<Item> draws = draws_of(read_items(r.out.substr(prefix.size())));
  std::vector<Item> frame = frame_order(Frame::corners_first);
  expect_same_pieces(draws, frame, "saver4 frame");
  ASSERT_EQ(draws.size(), frame.size() + 1);
  const Item& mark = draws.back();
  EXPECT_EQ(mark.glyph, 0xCE);
  EXPECT_TRUE(mark.row >= 10 && mark.row <= 14 && mark.col >= 34 && mark.col <= 46)
      << "start mark at " << mark.raw;

  ScreenModel screen;
  screen.feed(r.out);
  EXPECT_EQ(screen.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(screen.row(25), "\xC8" + std::string(78, '\xCD') + " ");
  EXPECT_FALSE(screen.at(25, 80).written);
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(screen.at(row, 1).ch, 0xBA);
    EXPECT_EQ(screen.at(row, 80).ch, 0xBA);
  }
}

}  // namespace
}  // namespace talvenik::test
