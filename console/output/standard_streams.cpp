#include "console/output/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace talvenik {

void open_closed_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, which is this one: those below it are open.
    if (open("/dev/null", O_RDONLY) != fd) std::_Exit(1);
  }
}

}  // namespace talvenik
