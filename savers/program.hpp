// What every program does from main to its end: the options, the terminal
// and console, the optional clean exit, the program's own start, then its
// steps (paced and counted when asked), and the console closed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "savers/bounce.hpp"
#include "savers/engine.hpp"

namespace talvenik {

// A saver on the engine that asks for its seed at a start-up screen.
struct PromptedSaver {
  std::string_view name;
  std::string_view summary;  // for --help
  const SaverParams& params;
  char title_number;
  std::span<const std::string_view> banner_lines;
  bool start_mark;  // "╬" where the walker starts
};

// A saver on the engine seeded from the time of day, with no start-up screen.
struct ClockSaver {
  std::string_view name;
  std::string_view summary;
  const SaverParams& params;
  void (*clock_seed)(std::int32_t& seed);
};

// saver3: the seed prompt, then its own walker.
struct BounceSaver {
  std::string_view name;
  std::string_view summary;
  char title_number;
};

// Everything before the first step; `seed` stands in for the answer or the
// clock.
void prompted_saver_start(const PromptedSaver& saver, EngineState& engine, Random& random,
                          std::optional<std::int32_t> seed);
void clock_saver_start(const ClockSaver& saver, EngineState& engine, Random& random,
                       std::optional<std::int32_t> seed);
void bounce_saver_start(const BounceSaver& saver, BounceState& bounce, Random& random,
                        std::optional<std::int32_t> seed);

// main of each program: returns the exit status.
int run_prompted_saver(int argc, char** argv, const PromptedSaver& saver);
int run_clock_saver(int argc, char** argv, const ClockSaver& saver);
int run_bounce_saver(int argc, char** argv, const BounceSaver& saver);

}  // namespace talvenik
