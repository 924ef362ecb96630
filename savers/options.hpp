// The command line, the same for all six programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal.hpp"

namespace talvenik {

struct Options {
  Encoding encoding = Encoding::utf8;
  std::optional<std::int64_t> steps;  // end after this many steps
  std::optional<std::int64_t> rate;   // at most this many steps a second
  std::optional<std::int32_t> seed;   // in place of the prompt or the clock
  bool clean_exit = false;
};

enum class OptionsAction { run, help, version, usage_error };

struct ParsedOptions {
  OptionsAction action = OptionsAction::run;
  Options options;
  std::string error;  // what is wrong, for usage_error
};

// Reads argv with getopt_long (which may reorder it); writes nothing.
ParsedOptions parse_options(int argc, char** argv);

// `summary` says in one line what the program draws.
std::string usage_text(std::string_view program, std::string_view summary);
std::string version_text(std::string_view program);

}  // namespace talvenik
