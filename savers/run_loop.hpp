// What every program does from main to its end: the options, the terminal
// and console, the optional clean exit and terminal modes, the program's own
// start, then its steps (paced and counted when asked, started again when the
// window changes), and the console closed.
#pragma once

#include <cstdint>
#include <optional>

#include "savers/engine/bounce.hpp"
#include "savers/engine/engine.hpp"
#include "savers/engine/programs.hpp"
#include "savers/options.hpp"

namespace talvenik {

// The clock seed of the dialogue library, which only the clock savers link.
using ClockSeed = void (*)(std::int32_t& seed);

// What one run keeps: the grid's size, the engine or saver3's walker, and
// the generator.
struct SaverRun {
  Geometry geometry;          // set before saver_start
  bool title_screen = true;   // false: the prompted savers take the seed without asking
  bool whole_window = false;  // the front door: frames and fields to the last cell
  EngineState engine;
  BounceState bounce;
  Random random;
};

// Everything before the first step, drawn into `out`; `seed` stands in for
// the answer or the clock. `clock` is needed by the clock savers only, when
// no seed is given. Returns the seed the run took, or nullopt when an ending
// signal cut the seed prompt short.
std::optional<std::int32_t> saver_start(const SaverProgram& saver, SaverRun& run, Console& out,
                                        std::optional<std::int32_t> seed,
                                        ClockSeed clock = nullptr);
void saver_step(const SaverProgram& saver, SaverRun& run, Console& out);

// Paces steps at `rate` a second with few wake-ups: at each wake-up, at most
// `wakes_per_second` of them, all the steps that are due by the clock. The
// first step is due at the start. Times are monotonic nanoseconds.
class StepPacer {
 public:
  static constexpr std::int64_t max_rate = 1'000'000'000;  // one a nanosecond

  StepPacer(std::int64_t rate, int wakes_per_second, std::int64_t now_ns);
  // The steps due by now_ns and not yet taken; they count as taken. More
  // than a second late (a stalled terminal), the pace starts again from now
  // rather than make up the missed steps in a burst.
  std::int64_t take_due(std::int64_t now_ns);
  // When the next step is due, but not sooner than a wake-up's interval
  // after now_ns.
  std::int64_t next_wake(std::int64_t now_ns) const;

 private:
  std::int64_t rate_;
  std::int64_t wake_interval_ns_;
  std::int64_t start_ns_;
  std::int64_t taken_ = 0;
};

// main of each program: returns the exit status. These pick the program's
// console (console()) and hand it down; the program ends on an ending signal
// in their run loop.
int run_saver(int argc, char** argv, const SaverProgram& saver, ClockSeed clock = nullptr);
// What --lock runs in place of the picture alone.
using LockRun = int (*)(const Options& options);
// main of the front door.
int run_front(int argc, char** argv, LockRun lock);
// The front door's pictures, from the options on; returns the exit status.
int play_front(const Options& options);

}  // namespace talvenik
