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
#include <ctime>
#include <string>

#include "console/output/control_bytes.hpp"
#include "console/output/keyboard.hpp"
#include "console/output/signals.hpp"
#include "console/output/sys.hpp"
#include "console/services/host_names.hpp"
#include "console/services/typed_line.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/stop.hpp"

extern char** environ;

namespace talvenik {

namespace {

constexpr std::size_t longest_command = 127;

void report_not_started(const std::string& shell, int error) {
  const std::string line = std::string(program_name()) + ": cannot run " +
                           printable_host_text(shell) + ": " + std::strerror(error) + "\n";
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
  // The program holds them, and drops those that came, once it is over.
  sigset_t keys;
  sigemptyset(&keys);
  sigaddset(&keys, SIGINT);
  sigaddset(&keys, SIGQUIT);
  sigset_t mask_before;
  sigprocmask(SIG_BLOCK, &keys, &mask_before);

  // The command gets the mask the program was started with, not the
  // signals the program holds for itself (a stop while the terminal is
  // changed).
  const sigset_t command_mask = starting_signal_mask();
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigdefault(&attributes, &keys);
  posix_spawnattr_setsigmask(&attributes, &command_mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  const int error = posix_spawnp(&child, shell.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error == 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  const timespec at_once{};
  while (sigtimedwait(&keys, nullptr, &at_once) > 0) {
  }
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  if (error != 0) report_not_started(shell, error);
}

// The first `count` characters of UTF-8 text.
std::string_view first_characters(std::string_view utf8, std::size_t count) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    if (starts_character && count-- == 0) return utf8.substr(0, i);
  }
  return utf8;
}

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace

void pause_for_command() {
  Console& out = console();
  if (out.state().pending_line) out.write_direct("\r\n");
  out.write_direct("Pause - Please enter a blank line (to continue) or a DOS command.\r\n");
  KeyboardLine line;
  const int status = read_typed_line(line, {.width = longest_command, .kind = AnswerKind::command});
  if (status < 0) stop_with_error("end of input at the pause");
  if (status > 0) stop_with_error("cannot read the keyboard at the pause");
  const std::string command =
      without_trailing_blanks(std::string_view(line.text).substr(0, longest_command));
  if (command.size() < 2) return;
  // A character code page 437 lacks stands as "?" in the text, a pattern to
  // the shell: such a command runs as it was typed.
  if (line.lacking.code != 0)
    run_command(without_trailing_blanks(first_characters(line.typed, longest_command)));
  else
    run_command(host_text(command));
}

}  // namespace talvenik
