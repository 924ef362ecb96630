/*
 * Repeats a read that a signal interrupted, calling finish_if_signalled first; a short count is
 * returned as it is.
 */
#include "console/read_some.hpp"

#include <unistd.h>
#include <cerrno>

#include "console/clean_exit.hpp"

namespace talvenik {

ssize_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, data, size);
    if (got >= 0 || errno != EINTR) return got;
    finish_if_signalled();
  }
}

}  // namespace talvenik
