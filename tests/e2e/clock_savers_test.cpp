// The savers seeded by the time of day: no start-up screen, then the
// frame, and for those with a trail the blanks that follow it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "saver_run.hpp"
#include "support/need_tool.hpp"
#include "support/temp_files.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik::test {
namespace {

const std::string first_record = "\r" + esc + "[0;1;32;40m" + esc + "[2J";

const SaverParams& rules_of(const std::string& saver) {
  return *saver_program(saver).params;
}

// The draws after the frame (glyphs and blanks), from a seeded run.
std::vector<Item> walk_draws(const std::string& saver, int seed, int steps) {
  ChildResult r = run_saver(
      saver, {"--seed", std::to_string(seed), "--steps", std::to_string(steps), "--cp437"});
  EXPECT_EQ(r.exit_code, 0) << saver << " " << r.err;
  std::vector<Item> draws = draws_of(read_items(r.out));
  draws.erase(draws.begin(),
              draws.begin() + std::min(frame_pieces(rules_of(saver).frame), draws.size()));
  return draws;
}

// The clock savers with a trail, and those without.
std::vector<std::string> clock_savers_where(bool trailed) {
  std::vector<std::string> kept;
  for (const std::string& saver : clock_savers())
    if ((rules_of(saver).trail_length > 0) == trailed) kept.push_back(saver);
  return kept;
}

// Whether the two walk alike: the same start, steps, values and glyphs.
bool same_walk(const SaverParams& a, const SaverParams& b) {
  return a.start_rule == b.start_rule && a.step_rule == b.step_rule &&
         a.update_rule == b.update_rule && a.max_value == b.max_value && a.glyphs == b.glyphs &&
         a.last_cell_mode == b.last_cell_mode;
}

TEST(ClockSavers, FirstRecordThenTheFrame) {
  for (const std::string& saver : clock_savers()) {
    for (Via via : {Via::pipes, Via::pty}) {
      ChildOptions options;
      options.via = via;
      ChildResult r = run_saver(saver, {"--seed", "1", "--steps", "0", "--cp437"}, options);
      // No prompt and no read: the same bytes either way.
      ASSERT_EQ(r.out.substr(0, first_record.size()), first_record) << saver;
      std::vector<Item> draws = draws_of(read_items(r.out));
      const Frame frame = rules_of(saver).frame;
      expect_same_pieces(draws, frame_order(frame), saver);
      EXPECT_EQ(draws.size(), frame_pieces(frame)) << saver;
      EXPECT_TRUE(r.out.ends_with("\r\n"));
    }
  }
}

// The time of day is the seed: a run at a faked time draws what --seed with
// HHMMSS draws, and the clock's scratch file is gone afterwards.
TEST(ClockSavers, TimeOfDayIsTheSeed) {
  std::string faketime = find_tool("faketime");
  if (tool_missing(faketime, "faketime")) GTEST_SKIP() << "needs the package faketime";
  struct Case {
    const char* time;
    int seed;
  };
  for (const std::string& saver : clock_savers()) {
    for (Case c : {Case{"14:07:33", 140733}, Case{"09:05:03", 90503}, Case{"00:00:00", 0},
                   Case{"23:59:59", 235959}}) {
      TempFolder scratch;  // for TMPDIR
      ASSERT_FALSE(scratch.path().empty());
      ChildResult faked =
          run_saver_at(faketime, c.time, saver, {"--steps", "3000"}, scratch.path());
      ChildResult seeded = run_saver(saver, {"--seed", std::to_string(c.seed), "--steps", "3000"});
      EXPECT_EQ(faked.exit_code, 0) << saver << " at " << c.time << ": " << faked.err;
      EXPECT_EQ(faked.out, seeded.out) << saver << " at " << c.time;
      EXPECT_TRUE(scratch.empty()) << saver << " left a file in TMPDIR";
    }
  }
}

// A $TMPDIR whose file system is full does not take the clock's scratch
// record: it goes to /tmp instead, and the saver starts.
TEST(ClockSavers, StartWhenTmpdirIsFull) {
  if (lacking(geteuid() == 0, "root, for a mount namespace of its own"))
    GTEST_SKIP() << "needs root, for a mount namespace of its own";
  const std::string unshare = find_tool("unshare");
  if (tool_missing(unshare, "util-linux")) GTEST_SKIP() << "needs the package util-linux";
  // A tmpfs of 4 kB, filled before the saver starts.
  const std::string full_tmpdir =
      "mount -t tmpfs -o size=4k talvenik-test \"$TMPDIR\" || exit 77;"
      " cat /dev/zero > \"$TMPDIR/filler\" 2>/dev/null; exec \"$0\" --steps 10";
  for (const std::string& saver : clock_savers()) {
    TempFolder scratch;
    ChildOptions options;
    options.env = {"TMPDIR=" + scratch.path().string()};
    const ChildResult r = run_program({unshare, "-m", "--propagation", "private", "sh", "-c",
                                       full_tmpdir, built_program("savers/" + saver)},
                                      options);
    if (lacking(r.exit_code != 77, "a mount namespace of its own")) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.exit_code, 0) << saver << ": " << r.err;
    EXPECT_EQ(r.err, "") << saver;
  }
}

// Each drawn step of a trail blanks the position held by the next trail
// slot: (0, 0) for the first length - 2, (2, 2) for the one before the
// last, from then on the position drawn length - 1 drawn steps before.
TEST(Trail, BlanksTheCellDrawnTheTrailsLengthBefore) {
  for (const std::string& saver : clock_savers_where(true)) {
    const SaverParams& rules = rules_of(saver);
    const size_t length = static_cast<size_t>(rules.trail_length);
    for (int seed : {1, 140733, -3}) {
      SCOPED_TRACE(saver + " --seed " + std::to_string(seed));
      std::vector<Item> draws = walk_draws(saver, seed, static_cast<int>(length) * 5 / 2);
      std::vector<std::pair<Item, Item>> steps;  // glyph, blank
      for (size_t i = 0; i + 1 < draws.size(); i += 2) {
        ASSERT_NE(rules.glyphs.find(static_cast<char>(draws[i].glyph)), std::string::npos)
            << "draw " << i << " is not a glyph of the table";
        ASSERT_EQ(draws[i + 1].glyph, ' ') << "draw " << i + 1 << " is not a blank";
        steps.emplace_back(draws[i], draws[i + 1]);
      }
      ASSERT_EQ(draws.size() % 2, 0u);
      ASSERT_GT(steps.size(), length * 2);
      for (size_t i = 0; i < steps.size(); ++i) {
        const Item& blank = steps[i].second;
        size_t number = i + 1;
        if (number <= length - 2) {
          ASSERT_EQ(blank.raw, "00;00") << "step " << number;
        } else if (number == length - 1) {
          ASSERT_EQ(blank.raw, "02;02");
        } else {
          ASSERT_EQ(blank.raw, steps[number - length].first.raw) << "step " << number;
        }
      }
    }
  }
}

// The same seed walks the same path with a trail and without: without the
// trail's blanks the draws are the same, and only the colour records differ.
TEST(Trail, SamePathForTheSameSeedWithoutIt) {
  int pairs = 0;
  for (const std::string& trailed : clock_savers_where(true)) {
    for (const std::string& filling : clock_savers_where(false)) {
      if (!same_walk(rules_of(trailed), rules_of(filling))) continue;
      ++pairs;
      for (int seed : {5, 28578}) {
        SCOPED_TRACE(trailed + " and " + filling + " --seed " + std::to_string(seed));
        std::vector<Item> shade = walk_draws(trailed, seed, 5000);
        std::vector<Item> fill = walk_draws(filling, seed, 5000);
        std::erase_if(shade, [](const Item& d) { return d.glyph == ' '; });
        ASSERT_EQ(shade.size(), fill.size());
        for (size_t i = 0; i < fill.size(); ++i) {
          ASSERT_EQ(shade[i].raw, fill[i].raw) << "step " << i;
          ASSERT_EQ(shade[i].glyph, fill[i].glyph) << "step " << i;
        }
        for (const Item& d : fill) ASSERT_NE(d.glyph, ' ') << filling << " blanks nothing";
      }
    }
  }
  EXPECT_GT(pairs, 0) << "no clock saver of the roster walks as one with a trail does";
}

TEST(ClockSavers, ColorChangesOnThePeriodStep) {
  for (const std::string& saver : clock_savers()) {
    const int period = rules_of(saver).color_period;
    EXPECT_FALSE(step_bytes(saver, 3, period - 1).starts_with(esc + "[3")) << saver;
    EXPECT_TRUE(step_bytes(saver, 3, period).starts_with(esc + "[33m")) << saver;
    EXPECT_TRUE(step_bytes(saver, 3, 2 * period).starts_with(esc + "[34m")) << saver;
  }
}

// A trail's unwritten slots blank (0, 0), which the terminal takes for the
// top-left corner: only a saver without one keeps the frame's corner there.
TEST(ClockSavers, ScreenKeepsTheFrameCornerOnlyWithoutATrail) {
  for (const std::string& saver : clock_savers()) {
    const unsigned char top_left = rules_of(saver).trail_length > 0 ? ' ' : 0xC9;
    ScreenModel screen;
    screen.feed(run_saver(saver, {"--seed", "2", "--steps", "1"}).out, true);
    EXPECT_EQ(screen.at(1, 1).ch, top_left) << saver;
    EXPECT_EQ(screen.at(2, 2).ch, ' ') << saver;
  }
}

// After a long walk a saver with a trail shows glyphs only where its trail's
// drawn steps went; none ever draws the last cell or scrolls.
TEST(ClockSavers, LongWalkScreen) {
  for (const std::string& saver : clock_savers()) {
    for (int seed : {7, 94114}) {
      ChildResult r = run_saver(saver, {"--seed", std::to_string(seed), "--steps", "40000"});
      ScreenModel screen;
      screen.feed(r.out, true);
      EXPECT_EQ(screen.scrolls(), 0) << saver;
      EXPECT_FALSE(screen.at(25, 80).written) << saver;

      const SaverParams& rules = rules_of(saver);
      std::vector<Item> draws = draws_of(read_items(to_cp437(r.out)));
      std::set<std::pair<int, int>> recent;
      int glyphs_seen = 0;
      for (auto it = draws.rbegin(); it != draws.rend() && glyphs_seen < rules.trail_length; ++it) {
        if (it->glyph == ' ' ||
            rules.glyphs.find(static_cast<char>(it->glyph)) == std::string::npos)
          continue;
        recent.insert({it->row, it->col});
        ++glyphs_seen;
      }
      int shown = 0;
      for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
          unsigned char ch = screen.at(row, col).ch;
          if (rules.glyphs.find(static_cast<char>(ch)) == std::string::npos) continue;
          ++shown;
          if (rules.trail_length > 0) {
            EXPECT_TRUE(recent.count({row, col})) << "stale glyph at " << row << "," << col;
          }
        }
      }
      EXPECT_GT(shown, 50) << saver;
    }
  }
}

}  // namespace
}  // namespace talvenik::test
