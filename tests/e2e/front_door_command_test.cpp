// The front door's own command line: the seed it says is the picture again,
// the same walk as the saver's own program given that seed, and --cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "support/pty_session.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik::test {
namespace {

// Over pipes: no terminal to take, fit or read keys from, so the bytes are
// the walk alone.
ChildResult talvenik(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {front_door(), "--color=always", "--charset=utf8"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv);
}

// The "talvenik: NAME --seed N" lines of --verbose.
std::vector<std::pair<std::string, std::string>> said(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::regex line("talvenik: (\\w+) --seed (-?\\d+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it)
    lines.emplace_back((*it)[1], (*it)[2]);
  return lines;
}

// What follows the last clear of the screen before the walk.
std::string after_clear(const std::string& out, int clears) {
  size_t at = 0;
  for (int i = 0; i < clears; ++i) at = out.find("\x1b[2J", at) + 4;
  return out.substr(at);
}

TEST_F(FrontDoor, WhatVerboseSaysDrawsThePictureAgain) {
  ChildResult first = talvenik({"--verbose", "--steps", "300"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  auto lines = said(first.err);
  ASSERT_EQ(lines.size(), 1u) << first.err;
  ChildResult again = talvenik({"--seed", lines[0].second, "--steps", "300", lines[0].first});
  EXPECT_EQ(again.out, first.out);
}

// The cells the saver's own program leaves blank and the front door
// paints: the last cell, the top-left corner where a trail's unwritten
// slots blank it, and the last row that saver3's field leaves out.
bool painted_in_addition(const SaverProgram& saver, int row, int col) {
  if (row == ScreenModel::rows && (col == ScreenModel::cols || !saver.params)) return true;
  return saver.params && saver.params->trail_length > 0 && row == 1 && col == 1;
}

// No title screen, but from the clear on the cells of the saver's own run,
// and more: the whole window.
TEST_F(FrontDoor, TheSameWalkAsTheSaversOwnProgram) {
  for (const SaverProgram& saver : saver_programs) {
    const std::string name(saver.name);
    SCOPED_TRACE(name);
    ChildResult own = run_saver(name, {"--seed", "77", "--steps", "400"});
    ChildResult front = talvenik({"--seed", "77", "--steps", "400", name});
    ASSERT_EQ(front.exit_code, 0) << front.err;
    const bool titled = saver.seeding != Seeding::clock;
    EXPECT_EQ(front.out.find("Screen saver"), std::string::npos);
    ScreenModel own_screen, front_screen;
    own_screen.feed(after_clear(own.out, titled ? 2 : 1), true);
    front_screen.feed(after_clear(front.out, 1), true);
    EXPECT_EQ(front_screen.scrolls(), 0);
    for (int row = 1; row <= ScreenModel::rows; ++row) {
      for (int col = 1; col <= ScreenModel::cols; ++col) {
        const Cell &mine = own_screen.at(row, col), &theirs = front_screen.at(row, col);
        if (painted_in_addition(saver, row, col)) {
          EXPECT_EQ(mine.ch, ' ') << row << ", " << col;
          // Without a frame or a field the walker reaches the last cell only by chance.
          if (draws_the_edges(saver)) {
            EXPECT_TRUE(theirs.written) << row << ", " << col << " not painted";
          }
          continue;
        }
        ASSERT_TRUE(mine.ch == theirs.ch && mine.foreground == theirs.foreground &&
                    mine.background == theirs.background && mine.bold == theirs.bold &&
                    mine.reverse == theirs.reverse)
            << row << ", " << col << ": '" << mine.ch << "' against '" << theirs.ch << "'";
      }
    }
  }
}

// As GNU tools do: the line that says what is wrong and where to look.
TEST_F(FrontDoor, AUsageErrorIsOneLineAndWhereToLook) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"saver9"}, {"--cycle", "0"}}) {
    ChildResult r = run_program([&] {
      std::vector<std::string> argv = {front_door()};
      argv.insert(argv.end(), args.begin(), args.end());
      return argv;
    }());
    EXPECT_EQ(r.exit_code, 2) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("talvenik: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nTry 'talvenik --help'.\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  }
}

// A dumb terminal cannot show a picture: said, and status 1. The savers'
// own programs keep their bytes there (their --color=auto leaves the
// colours out).
TEST_F(FrontDoor, ADumbTerminalIsToldWhatIsNeeded) {
  ChildOptions options = user_terminal(25, 80, {"TERM=dumb"});
  ChildResult r = run_program({front_door(), "--steps", "10"}, options);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("talvenik: needs a terminal that can move the cursor"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("\x1b["), std::string::npos) << "escape sequences for a dumb terminal";
  ChildResult own = run_saver("saver1", {"--seed", "1", "--steps", "10"}, options);
  ChildResult plain = run_saver("saver1", {"--seed", "1", "--steps", "10"}, user_terminal());
  EXPECT_EQ(own.exit_code, 0);
  EXPECT_EQ(own.out, plain.out);
}

// The first frame, with the first step, is drawn at once: at one step a
// second, one step ends the run at once rather than after a second.
TEST_F(FrontDoor, TheFirstFrameIsDrawnAtOnce) {
  auto started = std::chrono::steady_clock::now();
  ChildResult r = talvenik({"--seed", "1", "--rate", "1", "--steps", "1", "saver1"});
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_LT(seconds, 0.8);  // a second without the first step at once
  EXPECT_EQ(draws_in(after_clear(r.out, 1)).size(), 1u);
}

size_t clears_in(const std::string& out) {
  size_t clears = 0;
  for (size_t at = out.find("\x1b[2J"); at != std::string::npos; at = out.find("\x1b[2J", at + 1))
    ++clears;
  return clears;
}

// Each picture starts on a clean screen, another saver than the last; the
// line --verbose says of each is on the user's screen at the end, in order
// (the alternate screen would take them away as they are said).
TEST_F(FrontDoor, CycleMovesToAnotherSaverAndSaysEachOnTheUsersScreen) {
  PtySession session({front_door(), "--cycle", "1", "--verbose", "--rate", "2000"},
                     user_terminal(30, 100));
  ASSERT_TRUE(session.read_until([](const std::string& out) { return clears_in(out) >= 3; }, 10))
      << "not three savers in turn";
  session.type("q");
  ChildResult result = session.finish(5);
  EXPECT_EQ(result.exit_code, 0);
  ScreenModel screen(30, 100);
  screen.feed(result.out, true);
  ASSERT_FALSE(screen.on_alternate_screen());
  std::string shown;
  for (int row = 1; row <= screen.height(); ++row) shown += screen.row_trimmed(row) + "\n";
  auto lines = said(shown);
  EXPECT_EQ(lines.size(), clears_in(result.out)) << shown;
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].first, lines[i - 1].first);
  EXPECT_EQ(said(result.out), lines) << "not in the order shown";
}

// --savers chooses among those it names, at each --cycle too; a NAME with
// --cycle keeps the saver and takes a new seed each time.
TEST_F(FrontDoor, SaversAndANameNarrowTheCycle) {
  const std::string first = roster_savers().front(), last = roster_savers().back();
  const struct {
    std::vector<std::string> args;
    std::set<std::string> savers;
  } cases[] = {
      {{"--savers", first + "," + last}, {first, last}},
      {{"--savers", last}, {last}},
      {{first}, {first}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {front_door(), "--cycle", "1", "--verbose", "--rate", "2000"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    PtySession session(argv, user_terminal(30, 100));
    ASSERT_TRUE(session.read_until([](const std::string& out) { return clears_in(out) >= 3; }, 10));
    session.type("q");
    ChildResult result = session.finish(5);
    EXPECT_EQ(result.exit_code, 0);
    std::set<std::string> savers, seeds;
    for (const auto& [saver, seed] : said(result.out)) {
      savers.insert(saver);
      seeds.insert(seed);
    }
    for (const std::string& saver : savers) EXPECT_TRUE(c.savers.contains(saver)) << saver;
    if (c.savers.size() == 1) {
      EXPECT_GE(seeds.size(), 3u) << "the same seed again";
    }
  }
}

// Where standard error is no terminal, each line is said as its picture
// starts.
TEST_F(FrontDoor, CycleSaysEachAsItComesWhereStandardErrorIsAPipe) {
  PtySession session({"/bin/sh", "-c", "\"$@\" 2>&1 >/dev/tty | cat", "sh", front_door(), "--cycle",
                      "1", "--verbose", "--rate", "2000"},
                     user_terminal());
  EXPECT_TRUE(session.read_until([](const std::string& out) { return said(out).size() >= 2; }, 10))
      << "the second line did not come while it ran";
}

}  // namespace
}  // namespace talvenik::test
