// The run loop every program shares: a saver played from its start until
// its steps are done, a key or the time given, and started again (with the
// same seed) when the window's size changes or the program continues after
// a stop. The program ends on an ending signal here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "savers/options.hpp"
#include "savers/saver_start.hpp"

namespace talvenik {

// The most steps between two looks at the keys, the window, an ending
// signal and the cycle's time, at any rate.
constexpr std::int64_t unpaced_batch = 256;

// How a picture ended; play returns all but a restart. `another`: the
// steering asked for another picture.
enum class RunEnd { steps_done, key, time_up, restart, signal, another };

// What a key did, for a picture whose keys steer it.
enum class KeyAction {
  none,     // nothing to the steps (it may have drawn something)
  pace,     // paused, went on, or took another rate: the steps follow it
  another,  // this picture ends, for another
  end,      // the run ends
};

// The front door's part in a picture: its keys, its pace, and what it
// draws over the saver at times of its own. The savers' own programs have
// none, and a key ends them.
class PictureSteering {
 public:
  // The picture starts (again) on a grid of that size, before its first byte.
  virtual void started(Geometry geometry) = 0;
  virtual KeyAction key(std::string_view key) = 0;
  virtual bool paused() const = 0;
  virtual std::int64_t rate() const = 0;  // the steps a second while it goes on
  // When what it draws changes next (monotonic; no_deadline: never), and
  // the change drawn once that time has come.
  virtual std::int64_t next_change_ns() const = 0;
  virtual void change(std::int64_t now_ns) = 0;

 protected:
  ~PictureSteering() = default;
};

// Plays `saver` into `out` as the options say; `seed` and `clock` as for
// saver_start, `steps_done` counts on across the starts. With `until_ns`
// (monotonic), the run ends then; a pause holds that time back.
// `keys_after_start`: the keys are read raw from the first step on, after a
// prompt that read a line. With `steering`, its keys and its pace (in place
// of --rate's). An ending signal ends the program, by that signal, whatever
// the picture was doing.
RunEnd play(Console& out, const SaverProgram& saver, SaverRun& run, const Options& options,
            std::optional<std::int32_t> seed, ClockSeed clock, std::int64_t& steps_done,
            std::optional<std::int64_t> until_ns = std::nullopt, bool keys_after_start = false,
            PictureSteering* steering = nullptr);

}  // namespace talvenik
