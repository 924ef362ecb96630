// The six programs in one table: each main, the benchmark and the tests take
// a program from here by its name.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "savers/engine/engine.hpp"

namespace talvenik {

// How a program gets its seed, and with it what it runs.
enum class Seeding {
  prompt,  // the start-up screen asks for it; then the engine
  clock,   // the time of day, no start-up screen; then the engine
  bounce,  // the start-up screen asks for it; then saver3's own walker
};

struct SaverProgram {
  std::string_view name;
  std::string_view summary;  // for --help
  Seeding seeding;
  const SaverParams* params;                       // the engine's rules; null for saver3's walker
  char title_number;                               // "Screen saver N" of the start-up screen
  std::span<const std::string_view> banner_lines;  // above the title
  bool start_mark;                                 // "╬" where the walker starts
};

extern const std::array<SaverProgram, 6> saver_programs;

// The program of that name, or null.
const SaverProgram* find_saver(std::string_view name);

}  // namespace talvenik
