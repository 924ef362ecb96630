#include "support/child_run.hpp"
#include "support/child_setup.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace talvenik::test {

namespace {

using Clock = std::chrono::steady_clock;

// How long the child's output must be still, while it sleeps, before the next
// line is typed: long enough for a prompt to be fully written.
constexpr auto quiet_before_typing = std::chrono::milliseconds(60);
constexpr int poll_interval_ms = 10;

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void set_nonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Splits typed input into lines, each keeping its line feed.
std::vector<std::string> typed_lines(const std::string& input) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    end = end == std::string::npos ? input.size() : end + 1;
    lines.push_back(input.substr(start, end - start));
    start = end;
  }
  return lines;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

struct Run {
  pid_t pid = -1;
  int in = -1;   // pipes, piped_input: the child's standard input
  int out = -1;  // pipes: standard output; pty: the master
  int err = -1;  // pipes: standard error
};

// Feeds input and collects output until the child has gone and its output is
// read to the end, or the time is up.
ChildResult collect(Run run, const ChildOptions& options) {
  ChildResult result;
  const auto deadline = deadline_after(options.timeout_seconds);
  std::string pending_input = options.via != Via::pty ? options.input : std::string();
  std::vector<std::string> lines =
      options.via == Via::pty ? typed_lines(options.input) : std::vector<std::string>();
  size_t next_line = 0;
  auto last_output = Clock::now();
  bool reaped = false;
  int status = 0;

  for (int* fd : {&run.in, &run.out, &run.err})
    if (*fd >= 0) set_nonblocking(*fd);
  if (run.in >= 0 && pending_input.empty()) close_fd(run.in);

  while (true) {
    pollfd fds[3];
    nfds_t count = 0;
    for (int fd : {run.out, run.err})
      if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    if (run.in >= 0) fds[count++] = {run.in, POLLOUT, 0};
    poll(count > 0 ? fds : nullptr, count, poll_interval_ms);

    for (auto [fd, into] : {std::pair{&run.out, &result.out}, std::pair{&run.err, &result.err}}) {
      if (*fd < 0) continue;
      size_t before = into->size();
      bool open = read_available(*fd, *into);
      if (into->size() != before) last_output = Clock::now();
      if (!open) close_fd(*fd);
    }
    if (run.in >= 0) {
      ssize_t n = write(run.in, pending_input.data(), pending_input.size());
      if (n > 0) pending_input.erase(0, static_cast<size_t>(n));
      if (pending_input.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) close_fd(run.in);
    }
    if (!reaped && waitpid(run.pid, &status, WNOHANG) == run.pid) reaped = true;
    if (reaped) {
      // Everything it wrote is readable now; a descendant keeping the
      // output open does not hold the run.
      for (auto [fd, into] : {std::pair{&run.out, &result.out}, std::pair{&run.err, &result.err}}) {
        if (*fd >= 0) read_available(*fd, *into);
      }
      break;
    }
    if (next_line < lines.size() && Clock::now() - last_output >= quiet_before_typing &&
        process_state(run.pid) == 'S') {
      write_all(run.out, lines[next_line++]);
      last_output = Clock::now();
    }
    if (Clock::now() >= deadline) {
      result.timed_out = true;
      kill_and_reap(run.pid, status);
      break;
    }
  }
  for (int* fd : {&run.in, &run.out, &run.err}) close_fd(*fd);
  record_status(status, result);
  return result;
}

ChildResult start(const std::function<void()>& in_child, const ChildOptions& options) {
  flush_before_fork();

  // Writing input to a child that has already gone must not end the test.
  struct sigaction ignore = {};
  struct sigaction parent_pipe_action = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &parent_pipe_action);

  Run run;
  if (options.via != Via::pipes) {
    int in[2] = {-1, -1};
    if (options.via == Via::piped_input && pipe2(in, O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    run.pid = fork_on_pty(run.out, options);
    if (run.pid == 0) {
      if (in[0] >= 0) {
        dup2(in[0], STDIN_FILENO);
        close(in[0]);
        close(in[1]);
      }
      prepare_child(options);
      in_child();
    }
    if (in[0] >= 0) {
      close(in[0]);
      run.in = in[1];
    }
  } else {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    run.pid = fork();
    if (run.pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (run.pid == 0) {
      setpgid(0, 0);  // so that a timeout can end its descendants too
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      prepare_child(options);
      in_child();
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    run.in = in[1];
    run.out = out[0];
    run.err = err[0];
  }
  ChildResult result = collect(run, options);
  sigaction(SIGPIPE, &parent_pipe_action, nullptr);
  return result;
}

}  // namespace

ChildResult run_child(const std::function<int()>& body, const ChildOptions& options) {
  return start(run_in_child(body), options);
}

ChildResult run_program(const std::vector<std::string>& argv, const ChildOptions& options) {
  return start(exec_in_child(argv, "child_run"), options);
}

std::string built_program(const std::string& relative) {
  const char* bin = std::getenv("TALVENIK_BIN");
  if (bin == nullptr || *bin == '\0')
    throw std::runtime_error("TALVENIK_BIN is not set: run the tests through ctest");
  return std::string(bin) + "/" + relative;
}

}  // namespace talvenik::test
