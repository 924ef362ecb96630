/*
 * Ends the program on a pending signal before the caller sees the read's status.
 */
#include "console/services/typed_line.hpp"

#include "console/output/sys.hpp"

namespace talvenik {

int read_typed_line(KeyboardLine& line, const Question& question) {
  const int status = keyboard_read_line(line, AfterStop::read_on, question);
  finish_if_signalled();
  return status;
}

}  // namespace talvenik
