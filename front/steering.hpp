// What the front door does to a picture beside the saver: its keys with
// --keys (pause, another saver or seed, the rate, the theme, the keys'
// help), any key ending it without, the theme's colours, and the corner
// box: the time, kept up to date, the lock's line and the message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/output/color_map.hpp"
#include "front/front_screen.hpp"
#include "savers/run_loop.hpp"

namespace talvenik {

// The keys of --keys, as the help over the picture shows them.
struct SteeringKey {
  std::string_view keys, does;
};
inline constexpr SteeringKey steering_keys[] = {
    {"Space", "pause, go on"}, {"n", "another saver"},
    {"s", "a new seed"},       {"+ -", "twice, half the rate"},
    {"t", "the next theme"},   {"?", "these keys"},
    {"q Esc", "end"},
};

// What a key asked of the front door, with KeyAction::another.
enum class Asked { nothing, another_saver, new_seed };

// "HH:MM", or "HH:MM:SS".
std::string clock_text(int hour, int minute, int second, ClockShown shown);

class FrontSteering final : public PictureSteering {
 public:
  // The rate and the theme start as the options say; `depth` is what the
  // terminal shows of a theme's colours. `screen`, what the picture is drawn
  // through, is needed where a box can show (--keys, --clock, --message);
  // null: the saver's bytes go to the terminal as they are.
  FrontSteering(const Options& options, FrontScreen* screen, ColorDepth depth);

  void started(Geometry geometry) override;
  KeyAction key(std::string_view key) override;
  bool paused() const override { return paused_; }
  std::int64_t rate() const override { return rate_; }
  std::int64_t next_change_ns() const override { return next_change_ns_; }
  void change(std::int64_t now_ns) override;

  // What the last key that ended a picture asked for, taken.
  Asked take_asked();
  // The saver and seed shown now, for the --verbose line.
  void showing(const SaverProgram& saver, std::int32_t seed);
  // "talvenik: saver4 --seed 1234", with the theme where it is not the
  // default and the rate where a key changed it: the picture had again.
  std::string picture_line() const;

 private:
  void say() const;
  void draw_corner(bool at_once = true);

  const Options& options_;
  FrontScreen* screen_;
  ColorDepth depth_;
  std::int64_t rate_;
  std::size_t theme_;
  bool paused_ = false;
  Asked asked_ = Asked::nothing;
  ClockShown clock_;
  std::string clock_line_;  // as it shows now
  std::string lock_line_;   // code page 437, shown safely
  std::string message_;
  std::int64_t next_change_ns_;
  const SaverProgram* saver_ = nullptr;
  std::int32_t seed_ = 0;
};

}  // namespace talvenik
