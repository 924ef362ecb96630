#include "talvenik/program_name.hpp"

#include <string>

namespace talvenik {

namespace {

// Set at start-up, read by every message until the program ends.
std::string name = "talvenik";

}  // namespace

void set_program_name(std::string_view argv0) {
  std::size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  if (!argv0.empty()) name = argv0;
}

std::string_view program_name() {
  return name;
}

}  // namespace talvenik
