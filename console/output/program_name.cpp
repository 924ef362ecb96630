#include "talvenik/program_name.hpp"

#include <string>

#include "console/output/control_bytes.hpp"

namespace talvenik {

namespace {

// Set at start-up, read by every message until the program ends.
std::string name = "talvenik";

}  // namespace

void set_program_name(std::string_view argv0) {
  std::size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  if (argv0.empty()) return;
  // Every message starts with it: argv[0] is anything its starter chose.
  name = printable_host_text(argv0);
}

std::string_view program_name() {
  return name;
}

}  // namespace talvenik
