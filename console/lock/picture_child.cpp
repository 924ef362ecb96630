#include "console/lock/picture_child.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "console/output/clock.hpp"
#include "console/output/end_notes.hpp"
#include "console/output/signals.hpp"

namespace talvenik {

namespace {

// The child's side: the terminal out of its reach for reading, the
// signals at their defaults, its lines to the lock, and an end with the
// lock.
[[noreturn]] void become_child(const std::function<int()>& draw, pid_t lock, const int lines[2]) {
  start_signals_afresh();
  prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
  if (getppid() != lock) _exit(1);  // the lock ended before the line above
  const int nothing = open("/dev/null", O_RDONLY);
  if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0) _exit(1);
  if (nothing != STDIN_FILENO) close(nothing);
  if (lines[1] >= 0) {
    if (dup2(lines[1], STDERR_FILENO) < 0) _exit(1);
    close(lines[0]);
    close(lines[1]);
  }
  leave_notes_to_the_parent();
  // _exit: the lock's own ways out are not the child's to take.
  _exit(draw());
}

}  // namespace

bool PictureChild::start(const std::function<int()>& draw) {
  end();
  // One pipe for every child the lock starts: the lock holds its writing
  // end too, so that it never reads an end of file.
  if (lines_[0] < 0 && isatty(STDERR_FILENO) == 1 && pipe2(lines_, O_CLOEXEC) == 0)
    fcntl(lines_[0], F_SETFL, O_NONBLOCK);
  const pid_t lock = getpid();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) become_child(draw, lock, lines_);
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
  take_last_lines();
  return true;
}

void PictureChild::end() {
  if (!running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
  take_last_lines();
}

void PictureChild::take_lines() {
  if (lines_[0] < 0) return;
  char got[4096];
  for (ssize_t size; (size = read(lines_[0], got, sizeof got)) > 0;)
    for (const char c : std::string_view(got, static_cast<std::size_t>(size))) {
      if (c != '\n' && partial_size_ < partial_.size()) {
        partial_[partial_size_++] = c;
        continue;
      }
      say_note({partial_.data(), partial_size_});
      partial_size_ = 0;
      if (c != '\n') partial_[partial_size_++] = c;
    }
}

void PictureChild::take_last_lines() {
  take_lines();
  if (partial_size_ == 0) return;
  say_note({partial_.data(), partial_size_});
  partial_size_ = 0;
}

}  // namespace talvenik
