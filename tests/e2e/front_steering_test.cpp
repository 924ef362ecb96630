// The front door's keys, themes and corner box where a user meets them: in
// a tmux pane, and resized there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "in_tmux.hpp"
#include "saver_run.hpp"

namespace talvenik::test {
namespace {

bool showing(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

void pause_for(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The box's lines, the pane's right end of each of the first `rows`.
std::vector<std::string> corner_of(const std::string& screen, size_t rows, size_t cols) {
  std::vector<std::string> corner;
  for (const std::string& line : lines_of(screen)) {
    if (corner.size() == rows) break;
    // The last `cols` characters of the line, in UTF-8.
    size_t at = line.size(), taken = 0;
    while (at > 0 && taken < cols)
      if ((static_cast<unsigned char>(line[--at]) & 0xc0) != 0x80) ++taken;
    corner.push_back(line.substr(at));
  }
  return corner;
}

const std::regex seconds_box("\u2502 [0-9]{2}:[0-9]{2}:[0-9]{2}  \u2502");

// Each key does what the help says, and --verbose says each change as a
// line that makes the picture again.
TEST_F(InTmux, KeysSteerThePictureAndEachChangeIsSaid) {
  Tmux tmux;
  ASSERT_NO_FATAL_FAILURE(start(
      tmux, talvenik_running("saver1", {"--keys", "--seed", "5", "--verbose", "--rate", "20000"}),
      25, 80, {"COLORTERM=truecolor"}));
  auto key = [&](const std::string& name) { tmux.run({"send-keys", "-t", "main", name}); };

  key("?");
  ASSERT_TRUE(
      tmux.wait_for([](const std::string& s) { return showing(s, "Space  pause, go on"); }, 5))
      << tmux.capture();
  key("x");  // any key takes the help away
  ASSERT_TRUE(tmux.wait_for([](const std::string& s) { return !showing(s, "Keys"); }, 5))
      << tmux.capture();

  key("Space");
  pause_for(0.5);
  const std::string paused = tmux.capture();
  pause_for(0.7);
  EXPECT_EQ(tmux.capture(), paused) << "it drew while paused";
  key("Space");
  EXPECT_TRUE(tmux.wait_for([&](const std::string& s) { return s != paused; }, 5))
      << "it did not go on";

  // The next theme, green: the picture drawn again in its shades alone.
  key("t");
  auto only_green = [](const std::string& screen) {
    static const std::regex rgb("38;2;([0-9]+);([0-9]+);([0-9]+)"),
        any_rgb("[34]8;2;[0-9]+;[0-9]+;[0-9]+"), basic("[[;](3|9)[0-7][;m]");
    if (std::regex_search(std::regex_replace(screen, any_rgb, ""), basic)) return false;
    int greens = 0;
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), rgb);
         it != std::sregex_iterator(); ++it, ++greens)
      if ((*it)[1] != (*it)[3] || std::stoi((*it)[2]) <= std::stoi((*it)[1])) return false;
    return greens > 0;
  };
  EXPECT_TRUE(tmux.wait_for(only_green, 5, true)) << tmux.capture(true).substr(0, 400);

  key("n");  // another saver, the same seed (--seed gives it)
  pause_for(0.5);
  key("+");
  pause_for(0.3);
  key("q");
  ASSERT_TRUE(tmux.wait_for([](const std::string& s) { return showing(s, "status 0"); }, 5))
      << tmux.capture();
  const std::vector<std::string> lines = lines_of(tmux.capture());
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], "talvenik: saver1 --seed 5");
  EXPECT_EQ(lines[2], "talvenik: saver1 --seed 5 --theme green");
  std::smatch another;
  ASSERT_TRUE(std::regex_match(lines[3], another,
                               std::regex("talvenik: ([a-z0-9]+) --seed 5 --theme green")))
      << lines[3];
  EXPECT_NE(another[1], "saver1");
  const std::vector<std::string> roster = roster_savers();
  EXPECT_NE(std::find(roster.begin(), roster.end(), another[1]), roster.end()) << lines[3];
  EXPECT_EQ(lines[4], lines[3] + " --rate 40000");
  EXPECT_EQ(lines[5], "modes kept");
}

TEST_F(InTmux, QAndEscEndItWithStatusZero) {
  for (const char* end : {"q", "Escape"}) {
    SCOPED_TRACE(end);
    Tmux tmux;
    ASSERT_NO_FATAL_FAILURE(start(tmux, talvenik_running("saver1", {"--keys"}), 25, 80));
    tmux.run({"send-keys", "-t", "main", "x", end});
    EXPECT_TRUE(tmux.wait_for([](const std::string& s) { return showing(s, "status 0"); }, 5))
        << tmux.capture();
  }
}

// A theme's palette in the pane: the background it clears to, the colours
// in the form the terminal takes (24-bit with COLORTERM, else xterm's 256
// as tmux's terminfo entry says), and none with NO_COLOR.
TEST_F(InTmux, AThemeDrawsTheSaversColoursInItsPalette) {
  const struct {
    std::string theme;
    std::vector<std::string> env;
    std::string shown;  // an SGR sequence the pane shows, or none
  } cases[] = {
      {"midnight", {"COLORTERM=truecolor"}, "48;2;0;0;95m"},
      {"midnight", {}, "48;5;17m"},
      {"pastel", {"COLORTERM=24bit"}, "48;2;24;24;36m"},
      {"amber", {"NO_COLOR=1"}, ""},
  };
  for (const std::string& saver : one_of_each_kind()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(saver + " --theme " + c.theme + (c.env.empty() ? "" : " " + c.env[0]));
      Tmux tmux;
      ASSERT_NO_FATAL_FAILURE(start(
          tmux, talvenik_running(saver, {"--theme", c.theme, "--rate", "20000"}), 25, 80, c.env));
      const std::string screen = tmux.capture(true);
      if (c.shown.empty()) {
        EXPECT_TRUE(color_sequences(screen).empty()) << screen.substr(0, 300);
      } else {
        EXPECT_TRUE(showing(screen, c.shown)) << screen.substr(0, 300);
      }
    }
  }
}

// saver3's field in reverse video, which fills the whole pane in its
// colour, takes the theme's too: in grey, every colour a grey.
TEST_F(InTmux, ATamerThemeForTheReversedField) {
  Tmux tmux;
  ASSERT_NO_FATAL_FAILURE(start(tmux, talvenik_running("saver3", {"--theme", "grey"}), 25, 80,
                                {"COLORTERM=truecolor"}));
  const std::vector<std::string> colors = color_sequences(tmux.capture(true));
  ASSERT_FALSE(colors.empty());
  const std::regex grey("[34]8;2;([0-9]+);\\1;\\1m|\\[40m");  // black, the background
  for (const std::string& color : colors) EXPECT_TRUE(std::regex_search(color, grey)) << color;
}

// The time and the message in the corner: the walk never draws over them,
// the seconds go on, and the box moves to the corner of a resized pane.
TEST_F(InTmux, TheCornerBoxStaysOverTheWalkAndFollowsTheWindow) {
  Tmux tmux;
  ASSERT_NO_FATAL_FAILURE(start(
      tmux,
      talvenik_running("saver4", {"--clock=seconds", "--message", "back at 3", "--rate", "100000"}),
      25, 80));
  std::set<std::string> times;
  for (int look = 0; look < 6; ++look) {
    const std::vector<std::string> box = corner_of(tmux.capture(), 4, 13);
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0],
              "\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
              "\u2510");
    EXPECT_TRUE(std::regex_match(box[1], seconds_box)) << box[1];
    EXPECT_EQ(box[2], "\u2502 back at 3 \u2502");
    times.insert(box[1]);
    pause_for(0.5);
  }
  EXPECT_GE(times.size(), 2u) << "the seconds did not go on";

  tmux.run({"resize-window", "-t", "main", "-x", "60", "-y", "20"});
  EXPECT_TRUE(tmux.wait_for(
      [](const std::string& screen) {
        const std::vector<std::string> lines = lines_of(screen);
        return lines.size() >= 3 && width_of(lines[2]) == 60 &&
               lines[2].ends_with("\u2502 back at 3 \u2502");
      },
      5))
      << tmux.capture();
}

// Ctrl-Z from an interactive shell: the shell's screen back without the
// box; fg: the picture again with its box in the corner, and q ends it.
TEST_F(InTmux, CtrlZAndFgTakeTheCornerBoxAwayAndBringItBack) {
  Tmux tmux;
  ASSERT_EQ(tmux.run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "25", find_tool("env"),
                      "PS1=$ ", "/bin/sh", "-i"})
                .exit_code,
            0);
  ASSERT_TRUE(tmux.wait_for([](const std::string& s) { return showing(s, "$"); }, 10));
  auto type = [&](const std::string& line) {
    tmux.run({"send-keys", "-t", "main", "-l", line});
    tmux.run({"send-keys", "-t", "main", "Enter"});
  };
  type("echo before; " + front_door() + " --keys --message 'back at 3' --rate 20000 saver4");
  const std::string box_line = "\u2502 back at 3 \u2502";
  auto boxed = [&](const std::string& screen) {
    const std::vector<std::string> lines = lines_of(screen);
    return lines.size() >= 2 && lines[1].ends_with(box_line) && !showing(screen, "before");
  };
  ASSERT_TRUE(tmux.wait_for(boxed, 10)) << tmux.capture();
  tmux.run({"send-keys", "-t", "main", "C-z"});
  ASSERT_TRUE(tmux.wait_for(
      [&](const std::string& s) {
        return showing(s, "before") && showing(s, "Stopped") && !showing(s, box_line);
      },
      10))
      << tmux.capture();
  type("fg");
  ASSERT_TRUE(tmux.wait_for(boxed, 10)) << tmux.capture();
  tmux.run({"send-keys", "-t", "main", "q"});
  ASSERT_TRUE(tmux.wait_for(
      [&](const std::string& s) { return showing(s, "before") && !showing(s, box_line); }, 10))
      << tmux.capture();
  type("echo status $?");
  EXPECT_TRUE(tmux.wait_for([](const std::string& s) { return showing(s, "status 0"); }, 10))
      << tmux.capture();
}

}  // namespace
}  // namespace talvenik::test
