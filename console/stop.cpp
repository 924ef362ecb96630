#include "console/stop.hpp"

#include <cstdlib>
#include <string>

#include "console/output.hpp"
#include "console/sys.hpp"

namespace talvenik {

void stop_with(std::string_view text) {
  console_close();
  std::string bytes(text);
  bytes += "\r\n";
  console().write_direct(bytes);
  std::exit(0);
}

void runtime_error(std::string_view what) {
  fatal(what);
}

}  // namespace talvenik
