/*
 * Follows each keyboard read with the signal check, whatever status the read gave.
 */
#include "console/services/typed_line.hpp"

#include "console/output/sys.hpp"

namespace talvenik {

int read_typed_line(KeyboardLine& line) {
  const int status = keyboard_read_line(line);
  finish_if_signalled();
  return status;
}

}  // namespace talvenik
