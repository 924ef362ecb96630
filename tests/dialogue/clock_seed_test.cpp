#include "talvenik/clock_seed.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "console/output/clock.hpp"
#include "console/services/services_fixture.hpp"
#include "support/captured_console.hpp"
#include "support/child_options.hpp"
#include "support/child_run.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"

namespace talvenik {
namespace {

using test::run_child;
using test::Via;

// The injected clock takes no argument, so the time of a case reaches it through this variable.
TimeOfDay clock_time;

TimeOfDay injected_clock() {
  return clock_time;
}

struct SeedCase {
  TimeOfDay time;
  // Hours, minutes and seconds as decimal pairs: 14:07:33 gives 14 * 10000 + 7 * 100 + 33 =
  // 140733. The hundredths are dropped, so the 50 in that case leaves no trace.
  std::int32_t seed;
};

constexpr SeedCase seed_cases[] = {
    {{14, 7, 33, 50}, 140733},
    {{9, 5, 3, 0}, 90503},
    {{0, 0, 0, 0}, 0},
    {{23, 59, 59, 99}, 235959},
    // An hour too wide for its field gives "**": the digits cannot be read back.
    {{123, 0, 0, 0}, 94114},
};

// In a child, as one run of a program: clock_seed is called once per run.
// Exit status 0 when the seed is right and unit 95 is closed again.
test::ChildResult seed_in_a_child(const SeedCase& c, Via via) {
  clock_time = c.time;
  return run_child(
      [&] {
        terminal_init(Encoding::utf8);
        console_init();
        set_time_of_day_source(injected_clock);
        // No case expects -1, so a call that leaves the seed untouched fails.
        std::int32_t seed = -1;
        clock_seed(seed);
        return seed == c.seed && !unit_is_connected(95) ? 0 : 1;
      },
      test::child_options("", "", via));
}

TEST(ClockSeed, IsTheTimeOfDayAsHhmmssAndShowsNothing) {
  for (Via via : {Via::pipes, Via::pty}) {
    for (const SeedCase& c : seed_cases) {
      test::ServicesFolder folder;
      const test::ChildResult result = seed_in_a_child(c, via);
      EXPECT_EQ(result.exit_code, 0) << "seed " << c.seed;
      EXPECT_EQ(result.out, "") << c.seed;
      EXPECT_EQ(result.err, "") << c.seed;
      EXPECT_TRUE(folder.scratch_folder_empty()) << c.seed;
    }
  }
}

// A program that asks for a seed again, later in the run, gets the time
// of that call, and nothing is left behind.
TEST(ClockSeed, EveryCallGivesTheTimeOfThatCall) {
  test::ServicesFolder folder;
  const test::ChildResult result = run_child([] {
    set_time_of_day_source(injected_clock);
    for (const SeedCase& c : seed_cases) {
      clock_time = c.time;
      std::int32_t seed = -1;
      clock_seed(seed);
      if (seed != c.seed || unit_is_connected(95)) return 1;
    }
    return 0;
  });
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(folder.scratch_folder_empty());
}

TEST(ClockString, WritesTwoDigitFieldsBetweenColons) {
  struct Case {
    TimeOfDay time;
    std::string_view text;
  } cases[] = {
      {{14, 7, 33, 99}, "14:07:33"},
      {{0, 0, 0, 0}, "00:00:00"},
      {{9, 5, 3, 0}, "09:05:03"},
  };
  for (const Case& c : cases) {
    clock_time = c.time;
    set_time_of_day_source(injected_clock);
    FixedText<8> text;
    clock_string(text);
    EXPECT_EQ(text.view(), c.text);
  }
  // This test runs in the test process itself, so the injected source is taken out again before
  // other tests run.
  set_time_of_day_source(nullptr);
}

TEST(StringToUnit, LeavesUnit95AtTheStartOfItsOnlyRecord) {
  test::ServicesFolder folder;
  const test::ChildResult result = run_child([] {
    test::CapturedConsole screen(test::Opening::fresh, false);
    // The 0x1a byte must not come back: the record reads as abc, blank-filled to the eight
    // characters of line.
    std::string first = "abc\x1a  ";
    std::string second = "xy";
    std::string line(8, ' ');
    int unit = 0;
    string_to_unit(first, unit);
    // Each check returns its own exit status, so a failure tells which step went wrong.
    if (unit != 95 || unit_read_line(95, line) != 0 || line != "abc     ") return 1;
    if (unit_read_line(95, line) >= 0) return 2;  // the only record
    string_to_unit(second, unit);                 // the same unit, rewritten
    if (unit_read_line(95, line) != 0 || line != "xy      ") return 3;
    if (unit_read_line(95, line) >= 0) return 4;
    return screen.bytes().empty() ? 0 : 5;
  });
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(folder.scratch_folder_empty());
}

TEST(ClockSeed, AnUnusableTmpdirStillGivesTheSeed) {
  test::ServicesFolder folder;
  setenv("TMPDIR", folder.file("missing").c_str(), 1);
  const test::ChildResult result = seed_in_a_child(seed_cases[0], Via::pipes);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
}

TEST(ClockSeed, EndsTheProgramWhenNoScratchFileCanBeMade) {
  test::ServicesFolder folder;
  const test::ChildResult result = run_child([&] {
    // No file of any kind can be opened any more.
    rlimit files{3, 3};
    // Descriptors 0 to 2 stay usable, but a new one would be number 3, which this limit refuses.
    // It is set in the child and so does not touch the test process.
    setrlimit(RLIMIT_NOFILE, &files);
    std::int32_t seed = 0;
    clock_seed(seed);
    return 0;
  });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(": cannot open scratch unit 95: Too many open files\n"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace talvenik
