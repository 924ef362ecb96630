// The command line: the one of the six programs, and the front door's, which
// takes the same options with other defaults and a few of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "savers/engine/programs.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

enum class Command { saver, front };

struct Options {
  std::optional<Encoding> encoding = Encoding::utf8;  // nullopt: from the locale
  std::optional<bool> colour = true;                  // nullopt: from NO_COLOR and TERM
  std::optional<std::int64_t> steps;                  // end after this many steps
  std::optional<std::int64_t> rate;                   // at most this many steps a second
  std::optional<std::int32_t> seed;                   // in place of the prompt or the clock
  bool clean_exit = false;
  bool alt_screen = false;
  bool any_key = false;
  bool fit = false;
  // The front door's own.
  std::optional<std::int64_t> cycle_seconds;  // the next saver after this long
  bool verbose = false;
  bool lock = false;                    // locked until the user's password is given
  const SaverProgram* saver = nullptr;  // the one named; null: one at random
};

// The front door's defaults: paced so that a colour change comes about once
// a second (the colour periods are 400 to 1200 steps).
constexpr std::int64_t front_rate = 500;
Options front_defaults();

enum class OptionsAction { run, help, version, list, usage_error };

struct ParsedOptions {
  OptionsAction action = OptionsAction::run;
  Options options;
  std::string error;  // what is wrong, for usage_error
};

// Reads argv with getopt_long (which may reorder it); writes nothing.
ParsedOptions parse_options(int argc, char** argv, Command command = Command::saver);

std::string usage_text(std::string_view program, const SaverProgram& saver);
std::string front_usage_text(std::string_view program);
std::string version_text(std::string_view program);
// The six, one line each, for --list.
std::string list_text();

}  // namespace talvenik
