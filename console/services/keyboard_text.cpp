#include "talvenik/keyboard_text.hpp"

#include <string>

#include "console/output/keyboard.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/stop.hpp"

namespace talvenik {

int keyboard_read_text(std::span<char> text) {
  std::string line;
  const int status = keyboard_read_line(line);
  if (status == 0) assign_text(text, line);
  return status;
}

void keyboard_read_text_or_stop(std::span<char> text) {
  const int status = keyboard_read_text(text);
  if (status < 0) runtime_error("end of input on the keyboard");
  if (status > 0) runtime_error("cannot read the keyboard");
}

}  // namespace talvenik
