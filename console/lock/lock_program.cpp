#include "console/lock/lock_program.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "console/output/control_bytes.hpp"
#include "console/output/sys.hpp"
#include "talvenik/program_name.hpp"

namespace talvenik {

namespace {

constexpr int standard_error = 2;
constexpr int refused = 2;  // the status of the lock's refusals

int refuse(const std::string& why) {
  write_all(standard_error,
            std::string(program_name()) + ": --lock: " + printable_host_text(why) + "\n");
  return refused;
}

}  // namespace

int run_lock_program(std::string_view relative, char** argv) {
  // The running program's own file, wherever it was started from; a file
  // replaced by an upgrade reads "... (deleted)", whose folder is the same.
  std::array<char, PATH_MAX> self{};
  const ssize_t size = readlink("/proc/self/exe", self.data(), self.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= self.size())
    return refuse(std::string("cannot find the running program in /proc/self/exe: ") +
                  (size < 0 ? std::strerror(errno) : "its name is too long"));
  std::string path(self.data(), static_cast<std::size_t>(size));
  path.erase(path.rfind('/') + 1);
  path += relative;
  execv(path.c_str(), argv);
  return refuse("cannot run the lock program " + path + ": " + std::strerror(errno));
}

}  // namespace talvenik
