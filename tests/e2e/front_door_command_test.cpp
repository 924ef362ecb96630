// The front door's own command line: the seed it says is the picture again,
// the same walk as the saver's own program given that seed, and --cycle.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "support/pty_session.hpp"

namespace talvenik::test {
namespace {

const std::vector<std::string> savers = roster_savers();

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

// No title screen, but from the clear on the bytes of the saver's own run.
TEST_F(FrontDoor, TheSameWalkAsTheSaversOwnProgram) {
  for (const std::string& saver : savers) {
    SCOPED_TRACE(saver);
    ChildResult own = run_saver(saver, {"--seed", "77", "--steps", "400"});
    ChildResult front = talvenik({"--seed", "77", "--steps", "400", saver});
    ASSERT_EQ(front.exit_code, 0) << front.err;
    bool titled = saver != "shadewalk" && saver != "fillwalk";
    EXPECT_EQ(front.out.find("Screen saver"), std::string::npos);
    EXPECT_EQ(after_clear(front.out, 1), after_clear(own.out, titled ? 2 : 1));
  }
}

TEST_F(FrontDoor, CycleMovesToAnotherSaverOnACleanScreen) {
  PtySession session({front_door(), "--cycle", "1", "--verbose", "--rate", "2000"},
                     user_terminal(30, 100));
  ASSERT_TRUE(session.read_until([](const std::string& out) { return said(out).size() >= 3; }, 10))
      << "not three savers in turn";
  auto lines = said(session.output());
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].first, lines[i - 1].first);
  // Each new one starts with a clear screen.
  size_t second = session.output().find("talvenik: " + lines[1].first);
  EXPECT_NE(session.output().find("\x1b[2J", second), std::string::npos);
  session.type("q");
  ChildResult result = session.finish(5);
  EXPECT_EQ(result.exit_code, 0);
}

}  // namespace
}  // namespace talvenik::test
