// What every program does from main to its end: the options, the terminal
// and console, the optional clean exit, the program's own start, then its
// steps (paced and counted when asked), and the console closed.
#pragma once

#include <cstdint>
#include <optional>

#include "savers/bounce.hpp"
#include "savers/engine.hpp"
#include "savers/programs.hpp"

namespace talvenik {

// The clock seed of the dialogue library, which only the clock savers link.
using ClockSeed = void (*)(std::int32_t& seed);

// What one run keeps: the grid's size, the engine or saver3's walker, and
// the generator.
struct SaverRun {
  Geometry geometry;  // set before saver_start
  EngineState engine;
  BounceState bounce;
  Random random;
};

// Everything before the first step; `seed` stands in for the answer or the
// clock. `clock` is needed by the clock savers only.
void saver_start(const SaverProgram& saver, SaverRun& run, std::optional<std::int32_t> seed,
                 ClockSeed clock = nullptr);
void saver_step(const SaverProgram& saver, SaverRun& run);

// main of each program: returns the exit status.
int run_saver(int argc, char** argv, const SaverProgram& saver, ClockSeed clock = nullptr);

}  // namespace talvenik
