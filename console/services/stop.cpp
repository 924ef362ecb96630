#include "talvenik/stop.hpp"

#include <cstdlib>
#include <string>

#include "console/output/sys.hpp"
#include "talvenik/output.hpp"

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
