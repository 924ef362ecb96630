#include "tests/console/blocked.hpp"

#include <unistd.h>
#include <csignal>
#include <fstream>
#include <string>

namespace talvenik::test {

namespace {

// The state letter of /proc/<pid>/stat, after the command name in brackets.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t bracket = text.rfind(')');
  return bracket == std::string::npos || bracket + 2 >= text.size() ? '?' : text[bracket + 2];
}

}  // namespace

pid_t signal_when_blocked(pid_t target, int signal_number) {
  pid_t helper = fork();
  if (helper != 0) return helper;
  for (int tries = 0; tries < 1000 && process_state(target) != 'S'; ++tries) usleep(2000);
  usleep(20000);  // let it settle in the wait it is entering
  kill(target, signal_number);
  _exit(0);
}

}  // namespace talvenik::test
