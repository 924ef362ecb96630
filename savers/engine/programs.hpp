// The roster: the savers in one table, the one place a saver is named.
// Each main, the build's lists (targets, completions, manual pages,
// pictures), the benchmark and the tests take the programs from here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "savers/engine/engine.hpp"

namespace talvenik {

// How a program gets its seed, and with it what it runs. The build reads it
// too: a clock saver's main passes the dialogue library's clock seed, and
// only the clock savers link that library.
enum class Seeding {
  prompt,  // typed at the start-up screen; then the engine
  clock,   // the time of day, no start-up screen; then the engine
  bounce,  // typed at the start-up screen; then saver3's own walker
};

// The run the picture in docs/pictures shows (tools/pictures); a saver
// without steps has no picture.
struct Picture {
  int seed = 0;
  int steps = 0;
};

struct SaverProgram {
  std::string_view name = {};
  Seeding seeding = Seeding::prompt;
  const SaverParams* params = nullptr;  // the engine's rules; null for saver3's walker
  char title_number = 0;                // "Screen saver N" of the start-up screen
  std::span<const std::string_view> banner_lines = {};  // above the title
  bool start_mark = false;                              // "╬" where the walker starts
  std::string_view summary = {};                        // for --help and --list
  Picture picture = {};
};

extern const std::span<const SaverProgram> saver_programs;

// The program of that name, or null.
const SaverProgram* find_saver(std::string_view name);

// The names of the roster in its order, `separator` between each two.
std::string saver_names(std::string_view separator);

}  // namespace talvenik
