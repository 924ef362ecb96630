// The run loop every program shares: a saver played from its start until
// its steps are done, a key or the time given, and started again (with the
// same seed) when the window's size changes or the program continues after
// a stop. The program ends on an ending signal here.
#pragma once

#include <cstdint>
#include <optional>

#include "savers/options.hpp"
#include "savers/saver_start.hpp"

namespace talvenik {

// The most steps between two looks at the keys, the window, an ending
// signal and the cycle's time, at any rate.
constexpr std::int64_t unpaced_batch = 256;

// How a picture ended; play returns all but a restart.
enum class RunEnd { steps_done, key, time_up, restart, signal };

// Plays `saver` into `out` as the options say; `seed` and `clock` as for
// saver_start, `steps_done` counts on across the starts. With `until_ns`
// (monotonic), the run ends then. `keys_after_start`: the keys are read raw
// from the first step on, after a prompt that read a line. An ending signal
// ends the program, by that signal, whatever the picture was doing.
RunEnd play(Console& out, const SaverProgram& saver, SaverRun& run, const Options& options,
            std::optional<std::int32_t> seed, ClockSeed clock, std::int64_t& steps_done,
            std::optional<std::int64_t> until_ns = std::nullopt, bool keys_after_start = false);

}  // namespace talvenik
