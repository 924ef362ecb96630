#include "talvenik/stop.hpp"

#include <string>

#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_end.hpp"

namespace talvenik {

void stop_with(std::string_view text) {
  stop_with(text, 0);
}

void stop_with(std::string_view text, int status) {
  console_close();
  std::string bytes(text);
  // The carriage return brings the cursor to the first column even where the terminal adds none.
  bytes += "\r\n";
  console().write_direct(bytes);
  end_program(status);
}

void stop_with_error(std::string_view what) {
  // On the same terminal the message would land after the open line's text.
  if (terminal_error_is_output()) console_close();
  fatal(what);
}

// Declared only by the 1.0 forwarder "console/stop.hpp".
void runtime_error(std::string_view what) {
  stop_with_error(what);
}

}  // namespace talvenik
