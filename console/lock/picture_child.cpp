#include "console/lock/picture_child.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "console/output/clock.hpp"
#include "console/output/signals.hpp"

namespace talvenik {

namespace {

// The child's side: the terminal out of its reach for reading, the
// signals at their defaults, and an end with the lock.
[[noreturn]] void become_child(const std::function<int()>& draw, pid_t lock) {
  reset_signal_handlers();
  prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
  if (getppid() != lock) _exit(1);  // the lock ended before the line above
  const int nothing = open("/dev/null", O_RDONLY);
  if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0) _exit(1);
  if (nothing != STDIN_FILENO) close(nothing);
  // _exit: the lock's own ways out are not the child's to take.
  _exit(draw());
}

}  // namespace

bool PictureChild::start(const std::function<int()>& draw) {
  end();
  const pid_t lock = getpid();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) become_child(draw, lock);
  pid_ = pid;
  started_ns_ = monotonic_ns();
  return true;
}

void PictureChild::pause() {
  if (running()) kill(pid_, SIGSTOP);
}

void PictureChild::resume() {
  if (!running()) return;
  kill(pid_, SIGCONT);
  kill(pid_, SIGWINCH);
}

bool PictureChild::ended() {
  if (!running()) return false;
  int status = 0;
  pid_t got;
  do got = waitpid(pid_, &status, WNOHANG);
  while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  pid_ = 0;
  return true;
}

void PictureChild::end() {
  if (!running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
}

}  // namespace talvenik
