#include "front/steering.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/output/clock.hpp"
#include "savers/step_pacer.hpp"
#include "support/captured_console.hpp"

namespace talvenik {
namespace {

using test::CaptureSink;

struct Steered {
  explicit Steered(Options given) : options(std::move(given)) {}
  Options options;
  CaptureSink sink;
  FrontScreen screen{sink};
  FrontSteering steering{options, &screen, ColorDepth::basic};
};

std::unique_ptr<Steered> steered(Options options) {
  auto made = std::make_unique<Steered>(std::move(options));  // too large for the stack
  made->steering.started({25, 80});
  return made;
}

Options with_keys() {
  Options options = front_defaults();
  options.keys = true;
  options.any_key = false;
  return options;
}

// Without --keys any key ends the run, as a screen saver's does.
TEST(FrontSteering, WithoutKeysAnyKeyEndsIt) {
  auto s = steered(front_defaults());
  for (std::string_view key : {"x", " ", "n", "?", "\x1b[A"})
    EXPECT_EQ(s->steering.key(key), KeyAction::end) << key;
}

TEST(FrontSteering, EachKeyDoesWhatItSays) {
  const struct {
    std::string_view key;
    KeyAction action;
    Asked asked;
  } cases[] = {
      {"q", KeyAction::end, Asked::nothing},       {"Q", KeyAction::end, Asked::nothing},
      {"\x1b", KeyAction::end, Asked::nothing},    {"n", KeyAction::another, Asked::another_saver},
      {"s", KeyAction::another, Asked::new_seed},  {"x", KeyAction::none, Asked::nothing},
      {"\x1b[A", KeyAction::none, Asked::nothing}, {"qq", KeyAction::none, Asked::nothing},
  };
  for (const auto& c : cases) {
    auto s = steered(with_keys());
    EXPECT_EQ(s->steering.key(c.key), c.action) << c.key;
    EXPECT_EQ(s->steering.take_asked(), c.asked) << c.key;
    EXPECT_EQ(s->steering.take_asked(), Asked::nothing) << c.key;
  }
}

TEST(FrontSteering, SpacePausesAndGoesOn) {
  auto s = steered(with_keys());
  EXPECT_FALSE(s->steering.paused());
  EXPECT_EQ(s->steering.key(" "), KeyAction::pace);
  EXPECT_TRUE(s->steering.paused());
  EXPECT_EQ(s->steering.key(" "), KeyAction::pace);
  EXPECT_FALSE(s->steering.paused());
}

// Twice and half the rate, within what the pace takes.
TEST(FrontSteering, PlusAndMinusDoubleAndHalveTheRate) {
  Options options = with_keys();
  options.rate = 3;
  auto s = steered(options);
  EXPECT_EQ(s->steering.key("+"), KeyAction::pace);
  EXPECT_EQ(s->steering.rate(), 6);
  for (int i = 0; i < 5; ++i) s->steering.key("-");
  EXPECT_EQ(s->steering.rate(), 1);
  options.rate = StepPacer::max_rate / 2 + 1;
  auto fast = steered(options);
  fast->steering.key("+");
  EXPECT_EQ(fast->steering.rate(), StepPacer::max_rate);
}

// "?" shows the keys over the picture; the next key takes them away, and
// does what it does.
TEST(FrontSteering, TheHelpShowsUntilTheNextKey) {
  auto s = steered(with_keys());
  EXPECT_EQ(s->steering.key("?"), KeyAction::none);
  EXPECT_TRUE(s->screen.help_shown());
  EXPECT_EQ(s->screen.help_area().rows, static_cast<int>(std::size(steering_keys)) + 3);
  EXPECT_EQ(s->steering.key("?"), KeyAction::none);
  EXPECT_FALSE(s->screen.help_shown());
  s->steering.key("?");
  EXPECT_EQ(s->steering.key("q"), KeyAction::end);
  EXPECT_FALSE(s->screen.help_shown());
}

// The line --verbose says: the saver and the seed, the theme where it is
// not the default, the rate once a key changed it.
TEST(FrontSteering, ThePictureLineSaysWhatMakesItAgain) {
  Options options = with_keys();
  auto s = steered(options);
  s->steering.showing(*find_saver("saver4"), 1234);
  EXPECT_EQ(s->steering.picture_line(), "talvenik: saver4 --seed 1234");
  s->steering.key("t");
  EXPECT_EQ(s->steering.picture_line(),
            "talvenik: saver4 --seed 1234 --theme " + std::string(themes[1].name));
  for (std::size_t i = 1; i < std::size(themes); ++i) s->steering.key("t");
  EXPECT_EQ(s->steering.picture_line(), "talvenik: saver4 --seed 1234");  // round to the first
  s->steering.key("+");
  EXPECT_EQ(s->steering.picture_line(),
            "talvenik: saver4 --seed 1234 --rate " + std::to_string(2 * front_rate));
}

TEST(FrontSteering, TheClockAndTheMessageInTheCorner) {
  EXPECT_EQ(clock_text(9, 5, 7, ClockShown::minutes), "09:05");
  EXPECT_EQ(clock_text(23, 59, 0, ClockShown::seconds), "23:59:00");
  Options options = front_defaults();
  options.clock = ClockShown::minutes;
  options.message = "back\x1b[2J at 3";
  auto s = steered(options);
  s->screen.put("\x1b[2J");                    // the picture's first clear
  EXPECT_EQ(s->screen.corner_area().rows, 4);  // the time, the message and the frame
  EXPECT_LE(s->steering.next_change_ns() - monotonic_ns(), 60'000'000'000);
  std::string shown = s->sink.bytes();
  EXPECT_NE(shown.find("back_[2J at 3"), std::string::npos) << "the message's ESC as it shows";
}

// --keys's manual entry names each key the help over the picture shows.
TEST(FrontSteering, TheManualEntryOfKeysNamesEachKey) {
  std::string_view manual;
  for (const OptionRow& row : option_table)
    if (row.name == "keys") manual = row.manual;
  for (const SteeringKey& key : steering_keys) {
    for (std::size_t start = 0; start < key.keys.size();) {
      const std::size_t end = std::min(key.keys.find(' ', start), key.keys.size());
      const std::string word(key.keys.substr(start, end - start));
      EXPECT_NE(manual.find(word.size() == 1 ? "*" + word + "*" : word), std::string::npos) << word;
      start = end + 1;
    }
  }
}

}  // namespace
}  // namespace talvenik
