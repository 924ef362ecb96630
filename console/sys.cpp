#include "console/sys.hpp"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/clean_exit.hpp"

namespace talvenik {

namespace {

std::string name = "talvenik";

}  // namespace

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

ssize_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, data, size);
    if (got >= 0 || errno != EINTR) return got;
    // Interrupted by a signal of --clean-exit: that ends the program here.
    finish_if_signalled();
  }
}

void set_write_call(WriteCall call) {
  write_call = call ? call : ::write;
}

void set_program_name(std::string_view argv0) {
  std::size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  if (!argv0.empty()) name = argv0;
}

std::string_view program_name() {
  return name;
}

void fatal(std::string_view what) {
  std::string line = name;
  line += ": ";
  line += what;
  line += '\n';
  write_all(STDERR_FILENO, line);
  std::exit(1);
}

}  // namespace talvenik
