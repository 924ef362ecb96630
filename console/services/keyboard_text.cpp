#include "talvenik/keyboard_text.hpp"

#include <string>

#include "console/output/keyboard.hpp"
#include "console/services/typed_line.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/stop.hpp"

namespace talvenik {

int keyboard_read_text(std::span<char> text) {
  KeyboardLine line;
  const int status = read_typed_line(line, {.width = text.size()});
  if (status == 0) assign_text(text, line.text);
  return status;
}

void keyboard_read_text_or_stop(std::span<char> text) {
  const int status = keyboard_read_text(text);
  // Negative means the input ended, positive that reading failed.
  if (status < 0) stop_with_error(keyboard_end_message);
  if (status > 0) stop_with_error(keyboard_error_message);
}

}  // namespace talvenik
