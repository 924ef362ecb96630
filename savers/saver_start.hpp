// A saver's start, seeded as its roster row says (typed at the title
// screen, from the clock, or given), and its steps.
#pragma once

#include <cstdint>
#include <optional>

#include "savers/engine/bounce.hpp"
#include "savers/engine/engine.hpp"
#include "savers/engine/programs.hpp"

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

}  // namespace talvenik
