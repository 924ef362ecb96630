/*
 * Ends the program after a last message, written directly once the console is closed, or through
 * fatal on stderr with status 1.
 */
#include "console/stop.hpp"

#include <string>

#include "console/output.hpp"
#include "console/program_end.hpp"
#include "console/sys.hpp"

namespace talvenik {

void stop_with(std::string_view text) {
  stop_with(text, 0);
}

void stop_with(std::string_view text, int status) {
  console_close();
  std::string bytes(text);
  bytes += "\r\n";
  console().write_direct(bytes);
  end_program(status);
}

void stop_with_error(std::string_view what) {
  fatal(what);
}

}  // namespace talvenik
