/*
 * Process helpers for tests that need a signal or a terminal stop at a known moment. They fork
 * children, watch or release them, and turn a wait status into text that a test can compare.
 */
#include "tests/console/output/blocked.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include "tests/support/child_setup.hpp"

namespace talvenik::test {

pid_t signal_when_blocked(pid_t target, int signal_number) {
  pid_t helper = fork();
  if (helper != 0) return helper;
  // Gives up waiting after about two seconds (1000 times 2 ms) and sends the signal anyway.
  for (int tries = 0; tries < 1000 && process_state(target) != 'S'; ++tries) usleep(2000);
  usleep(20000);  // let it settle in the wait it is entering
  kill(target, signal_number);
  // Skips the atexit hooks and stream buffers copied from the parent, which would otherwise run or
  // be flushed twice.
  _exit(0);
}

std::string ending_of(int status) {
  return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                             : "exit " + std::to_string(WEXITSTATUS(status));
}

std::string ending_of_child(const std::function<void()>& program, int signal_number) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    program();
    _exit(12);
  }
  if (signal_number != 0) signal_when_blocked(child, signal_number);
  int status = 0;
  waitpid(child, &status, 0);
  return ending_of(status);
}

pid_t start_foreground_job(const std::function<int()>& body) {
  int go[2];
  if (pipe(go) != 0) return -1;
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    close(go[1]);
    char byte;
    // Holds the job until the parent has made it the foreground group. If the parent closes the
    // pipe without writing, the read gives 0 and the job ends with 120.
    if (read(go[0], &byte, 1) != 1) _exit(120);  // the terminal is its own from here
    std::exit(body());
  }
  close(go[0]);
  // Set on both sides of the fork, so the group exists before tcsetpgrp whichever process runs
  // first.
  setpgid(job, job);
  // Set after the fork, so the job does not inherit the ignored signal.
  signal(SIGTTOU, SIG_IGN);  // the terminal is handed over from the background
  tcsetpgrp(STDIN_FILENO, job);
  const bool told = write(go[1], "g", 1) == 1;
  close(go[1]);
  return told ? job : -1;
}

bool soon(const std::function<bool()>& check) {
  for (int tries = 0; tries < 200; ++tries) {
    if (check()) return true;
    usleep(10000);
  }
  return false;
}

}  // namespace talvenik::test
