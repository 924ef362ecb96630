/*
 * Repeats the read until it yields bytes, end of input or an error to report, polling first when
 * the descriptor has nothing yet.
 */
#include "console/output/read_some.hpp"

#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "console/output/signals.hpp"
#include "console/output/sys.hpp"

namespace talvenik {

ssize_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, data, size);
    if (got >= 0) return got;
    if (errno == EAGAIN)
      wait_until_ready(fd, POLLIN);
    else if (errno != EINTR || ending_signal())
      return got;
  }
}

}  // namespace talvenik
