#include "console/sys.hpp"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace talvenik {

WriteCall write_call = ::write;

bool write_rest(int fd, std::string_view bytes, ssize_t written) {
  for (;;) {
    if (written < 0 && errno != EINTR) return false;
    if (written == 0) {  // would loop forever
      errno = EIO;
      return false;
    }
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    if (bytes.empty()) return true;
    written = write_call(fd, bytes.data(), bytes.size());
  }
}

void set_write_call(WriteCall call) {
  write_call = call ? call : ::write;
}

void fatal(std::string_view what) {
  std::string line(program_name());
  line += ": ";
  line += what;
  line += '\n';
  write_all(STDERR_FILENO, line);
  std::exit(1);
}

}  // namespace talvenik
