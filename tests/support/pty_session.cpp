/*
 * Keeps one child on a pseudo-terminal and gathers its output into out_ through drain, which the
 * waiting methods call between short polls. start forks and makes the master non-blocking; after
 * that the test reads, types and resizes as it needs, and finish reaps the child. reaped_ and
 * master_ tell finish, hang_up and the destructor what is still to be ended or closed.
 */
#include "support/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/child_setup.hpp"

namespace talvenik::test {

PtySession::PtySession(const std::vector<std::string>& argv, const ChildOptions& options) {
  start(exec_in_child(argv, "pty_session"), options);
}

PtySession::PtySession(const std::function<int()>& body, const ChildOptions& options) {
  start(run_in_child(body), options);
}

void PtySession::start(const std::function<void()>& in_child, const ChildOptions& options) {
  flush_before_fork();
  pid_ = fork_on_pty(master_, options);
  if (pid_ == 0) {
    ChildOptions on_pty = options;
    // The caller's via defaults to pipes, with which prepare_child would leave the terminal's mode
    // alone.
    on_pty.via = Via::pty;
    prepare_child(on_pty);
    in_child();
  }
  // drain reads until EAGAIN; on a blocking master it would hang as soon as the child fell silent.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (!reaped_ && pid_ > 0) kill_and_reap(pid_, status_);
  if (master_ >= 0) close(master_);
}

bool PtySession::drain() {
  return master_ >= 0 && read_available(master_, out_);
}

bool PtySession::read_until(const std::function<bool(const std::string&)>& done, double seconds) {
  const auto deadline = deadline_after(seconds);
  while (true) {
    // Reading comes before the test, and the closed check after it, so the last bytes of an ended
    // child still count.
    bool open = drain();
    if (done(out_)) return true;
    if (!open || std::chrono::steady_clock::now() >= deadline)
      return false;  // closed: nothing more will come
    pollfd fd{master_, POLLIN, 0};
    // Ten milliseconds at most, so that a condition not tied to output, such as the child's state,
    // is looked at again.
    poll(&fd, 1, 10);
  }
}

bool PtySession::read_until_text(std::string_view text, double seconds, size_t from) {
  return read_until(
      [&](const std::string& out) {
        return out.size() >= from && out.find(text, from) != std::string::npos;
      },
      seconds);
}

void PtySession::read_for(double seconds) {
  read_until([](const std::string&) { return false; }, seconds);
}

bool PtySession::read_until_blocked(double seconds) {
  return read_until([&](const std::string&) { return process_state(pid_) == 'S'; }, seconds);
}

void PtySession::type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PtySession::resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::hang_up() {
  if (master_ >= 0) close(master_);
  // drain then reports closed, and the destructor does not close the number again.
  master_ = -1;
}

ChildResult PtySession::finish(double seconds) {
  ChildResult result;
  const auto deadline = deadline_after(seconds);
  while (!reaped_ && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      reaped_ = true;
    } else if (drain()) {
      pollfd fd{master_, POLLIN, 0};
      poll(&fd, 1, 10);
    } else {
      usleep(10000);  // the terminal is closed; the child is still on its way out
    }
  }
  if (!reaped_) {
    result.timed_out = true;
    kill_and_reap(pid_, status_);
    // Once reaped, the id may belong to another process, so the destructor must not signal it.
    reaped_ = true;
  }
  drain();  // what it wrote just before it went
  result.out = out_;
  record_status(status_, result);
  return result;
}

}  // namespace talvenik::test
