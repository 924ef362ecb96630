// The pause: the user may type a command for the command interpreter, which
// runs with the program's own standard input and output, then the program
// goes on.
#include "talvenik/pause.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/output/keyboard.hpp"
#include "console/output/sys.hpp"
#include "console/services/host_names.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/stop.hpp"

extern char** environ;

namespace talvenik {

namespace {

constexpr std::size_t longest_command = 127;

void report_not_started(const std::string& shell, int error) {
  const std::string line =
      std::string(program_name()) + ": cannot run " + shell + ": " + std::strerror(error) + "\n";
  write_all(STDERR_FILENO, line);
}

void run_command(const std::string& command) {
  const char* comspec = std::getenv("COMSPEC");
  const bool has_comspec = comspec && *comspec;
  std::string shell = has_comspec ? comspec : "/bin/sh";
  std::string flag = has_comspec ? "/c" : "-c";
  std::string line = command;
  char* argv[] = {shell.data(), flag.data(), line.data(), nullptr};

  // As system() does: while the command runs, Ctrl-C and Ctrl-\ are its own.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_interrupt {
  }, old_quit{};
  sigaction(SIGINT, &ignore, &old_interrupt);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int error = posix_spawnp(&child, shell.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error == 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_interrupt, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  if (error != 0) report_not_started(shell, error);
}

}  // namespace

void pause_for_command() {
  Console& out = console();
  if (out.state().pending_line) out.write_direct("\r\n");
  out.write_direct("Pause - Please enter a blank line (to continue) or a DOS command.\r\n");
  std::string line;
  const int status = keyboard_read_line_unprompted(line);
  if (status < 0) runtime_error("end of input at the pause");
  if (status > 0) runtime_error("cannot read the keyboard at the pause");
  if (line.size() > longest_command) line.resize(longest_command);
  line.erase(line.find_last_not_of(" \t") + 1);
  if (line.size() < 2) return;
  run_command(host_text(line));
}

}  // namespace talvenik
