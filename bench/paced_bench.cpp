// What a paced run costs: talvenik, the program a user runs, at a given rate
// on a pseudo-terminal that this program drains as a terminal window does.
// For each saver it runs `talvenik --rate N --steps N*S NAME` (S seconds of
// steps) and prints the CPU the saver's process took, as a share of one
// core over its run, the share the drain took, and the rate the run reached.
//   paced_bench [--rate N] [--seconds S] [NAME]... [-- OPTION...]
// The options after "--" are talvenik's, given to every run (a theme, the
// corner box), in both cases.
// With --tmux, the cost with a real terminal counted: talvenik at its
// defaults in a detached tmux server's pane at each of bench::tmux_sizes,
// the program's and the server's CPU (from /proc), bytes and writes a
// second, next to a bare loop writing the same bytes at the same frame
// rate, and whether the goal holds (program and terminal together at most
// bench::goal_percent of a core).
//   paced_bench --tmux [--seconds S] [NAME]... [-- OPTION...]
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/settings.hpp"
#include "savers/engine/programs.hpp"

namespace {

namespace bench = talvenik::bench;
using bench::Size;

struct Figures {
  double wall_s = 0;
  double saver_cpu_s = 0;
  double drain_cpu_s = 0;
  bool ok = false;
};

double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double own_cpu_s() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

// talvenik's options after "--".
std::vector<std::string> extra_options;

Figures measure(const std::string& name, long rate, long steps) {
  Figures figures;
  winsize size{};
  size.ws_row = bench::pty_size.rows;
  size.ws_col = bench::pty_size.cols;
  int master = -1;
  std::string rate_text = std::to_string(rate), steps_text = std::to_string(steps);
  double drain_start = own_cpu_s();
  auto start = std::chrono::steady_clock::now();
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return figures;
  if (child == 0) {
    std::vector<std::string> args = {"talvenik", "--rate", rate_text, "--steps", steps_text};
    args.insert(args.end(), extra_options.begin(), extra_options.end());
    args.push_back(name);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(TALVENIK_PROGRAM, argv.data());
    _exit(127);
  }
  char buffer[65536];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0) continue;
    if (read(master, buffer, sizeof buffer) <= 0) break;  // EIO once the child is gone
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  figures.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.drain_cpu_s = own_cpu_s() - drain_start;
  figures.saver_cpu_s = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  close(master);
  return figures;
}

// The tmux case.

using bench::goal_percent;

// A process's time on a CPU so far, in seconds (schedstat counts nanoseconds).
double cpu_s_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns / 1e9;
}

// The bytes and the write calls a process has made so far.
struct Written {
  double bytes = 0, writes = 0;
};

Written written_by(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  Written w;
  for (std::string key; in >> key;) {
    double value = 0;
    in >> value;
    if (key == "wchar:") w.bytes = value;
    if (key == "syscw:") w.writes = value;
  }
  return w;
}

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// Whether a shell command ran and succeeded.
bool run_shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// A detached tmux server of its own, the command in its one pane.
class TmuxServer {
 public:
  TmuxServer(Size size, const std::string& command)
      : socket_("paced-bench-" + std::to_string(getpid())) {
    started_ = run_shell(tmux() + " new-session -d -s bench -x " + std::to_string(size.cols) +
                         " -y " + std::to_string(size.rows) + " " + command);
  }
  ~TmuxServer() { run_shell(tmux() + " kill-server 2>/dev/null"); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // What tmux says of the format: the server's pid, the pane's process.
  pid_t pid(const std::string& format) const {
    if (!started_) return 0;
    return std::atoi(output_of(tmux() + " display -p -t bench '" + format + "'").c_str());
  }

 private:
  std::string tmux() const {
    return "env -u TMUX LANG=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null";
  }
  std::string socket_;
  bool started_ = false;
};

struct Share {
  double program_percent = 0, terminal_percent = 0, bytes_per_s = 0, writes_per_s = 0;
  bool ok = false;
};

// The command in a pane: after `settle_s` (the start-up), over `seconds`.
Share measure_in_tmux(Size size, const std::string& command, double settle_s, double seconds) {
  TmuxServer server(size, command);
  Share share;
  const pid_t program = server.pid("#{pane_pid}"), terminal = server.pid("#{pid}");
  if (program <= 0 || terminal <= 0) return share;
  std::this_thread::sleep_for(std::chrono::duration<double>(settle_s));
  const double program_0 = cpu_s_of(program), terminal_0 = cpu_s_of(terminal);
  const Written written_0 = written_by(program);
  auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double program_1 = cpu_s_of(program), terminal_1 = cpu_s_of(terminal);
  const Written written_1 = written_by(program);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  share.program_percent = 100 * (program_1 - program_0) / wall;
  share.terminal_percent = 100 * (terminal_1 - terminal_0) / wall;
  share.bytes_per_s = (written_1.bytes - written_0.bytes) / wall;
  share.writes_per_s = (written_1.writes - written_0.writes) / wall;
  share.ok = program_1 > 0 && kill(program, 0) == 0;
  return share;
}

// The bytes talvenik writes for the saver at that size, taken as fast as it
// goes on a pseudo-terminal, `steps` of them.
std::string recording_of(const std::string& name, Size size, long steps) {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.cols);
  int master = -1;
  const std::string steps_text = std::to_string(steps);
  pid_t child = forkpty(&master, nullptr, nullptr, &window);
  if (child < 0) return "";
  if (child == 0) {
    setenv("LANG", "C.UTF-8", 1);
    setenv("TERM", "screen", 1);
    execl(TALVENIK_PROGRAM, "talvenik", "--seed", "1", "--rate", "1000000000", "--steps",
          steps_text.c_str(), name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string bytes;
  char buffer[65536];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  waitpid(child, nullptr, 0);
  close(master);
  return bytes;
}

// The bare loop, run in a pane: the file's bytes at `bytes_per_s`, in
// `writes_per_s` writes a second, each after an absolute sleep; then waits.
int write_at_pace(const char* file, double bytes_per_s, double writes_per_s) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string bytes = whole.str();
  const std::size_t chunk =
      std::max<std::size_t>(1, static_cast<std::size_t>(bytes_per_s / writes_per_s));
  const long interval_ns = static_cast<long>(1e9 / writes_per_s);
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (std::size_t at = 0;; at = at + chunk >= bytes.size() ? 0 : at + chunk) {
    if (write(STDOUT_FILENO, bytes.data() + at, std::min(chunk, bytes.size() - at)) < 0) return 1;
    next.tv_nsec += interval_ns;
    if (next.tv_nsec >= 1'000'000'000) next.tv_sec += 1, next.tv_nsec -= 1'000'000'000;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
}

void print_share(const char* what, const std::string& name, Size size, const Share& s) {
  std::printf("%-8s %-10s %3dx%-3d %10.2f %10.2f %8.2f %10.0f %9.1f\n", what, name.c_str(),
              size.cols, size.rows, s.program_percent, s.terminal_percent,
              s.program_percent + s.terminal_percent, s.bytes_per_s, s.writes_per_s);
}

int tmux_case(const char* self, const std::vector<std::string>& names, long seconds) {
  if (output_of("command -v tmux").empty()) {
    std::fprintf(stderr, "paced_bench: --tmux needs tmux (Debian: tmux)\n");
    return 2;
  }
  const double settle_s = bench::settle_seconds;
  std::printf("talvenik at its defaults in a detached tmux pane, %ld s after %.0f s of start-up;\n",
              seconds, settle_s);
  std::printf(
      "%% of one core: the program, the tmux server, both; its bytes and writes a second\n");
  std::printf("%-8s %-10s %-7s %10s %10s %8s %10s %9s\n", "run", "saver", "size", "program %",
              "tmux %", "both %", "bytes/s", "writes/s");
  bool holds = true;
  int status = 0;
  for (Size size : bench::tmux_sizes) {
    for (const std::string& name : names) {
      std::string command =
          std::string("env TERM=screen LANG=C.UTF-8 ") + TALVENIK_PROGRAM + " --seed 1 ";
      for (const std::string& option : extra_options) command += "'" + option + "' ";
      command += name;
      Share front = measure_in_tmux(size, command, settle_s, static_cast<double>(seconds));
      if (!front.ok) {
        std::printf("talvenik %-10s failed\n", name.c_str());
        status = 1;
        continue;
      }
      print_share("talvenik", name, size, front);
      holds = holds && front.program_percent + front.terminal_percent <= goal_percent;

      // The same bytes, from the same start, at the same pace.
      char file[] = "/tmp/paced-bench-XXXXXX";
      const int fd = mkstemp(file);
      const std::string bytes = recording_of(name, size, 500 * (seconds + 10));
      if (fd < 0 || write(fd, bytes.data(), bytes.size()) < 0) return 1;
      close(fd);
      const std::string bare_command = std::string(self) + " --write-at " + file + " " +
                                       std::to_string(front.bytes_per_s) + " " +
                                       std::to_string(front.writes_per_s);
      Share bare = measure_in_tmux(size, bare_command, settle_s, static_cast<double>(seconds));
      unlink(file);
      print_share("bare", name, size, bare);
    }
  }
  std::printf("goal: talvenik and tmux at most %.1f %% of a core at its defaults: %s\n",
              goal_percent, holds ? "holds" : "MISSED");
  if (status == 0 && !holds) status = bench::missed_status;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--write-at")
    return write_at_pace(argv[2], std::atof(argv[3]), std::atof(argv[4]));
  long rate = bench::default_rate, seconds = bench::default_seconds;
  bool in_tmux = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--rate" || arg == "--seconds") && i + 1 < argc)
      (arg == "--rate" ? rate : seconds) = std::atol(argv[++i]);
    else if (arg == "--") {
      extra_options.assign(argv + i + 1, argv + argc);
      break;
    } else if (arg == "--tmux")
      in_tmux = true;
    else
      names.push_back(arg);
  }
  if (rate < 1 || seconds < 1) {
    std::fprintf(stderr,
                 "usage: paced_bench [--rate N | --tmux] [--seconds S] [NAME]... [-- OPTION...]\n");
    return 2;
  }
  if (names.empty())
    for (const talvenik::SaverProgram& p : talvenik::saver_programs) names.emplace_back(p.name);
  if (in_tmux) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    return tmux_case(self, names, seconds);
  }
  std::printf("%ld steps a second for %ld s, on a pseudo-terminal of %d x %d\n", rate, seconds,
              bench::pty_size.cols, bench::pty_size.rows);
  std::printf("%-10s %12s %12s %14s %10s\n", "saver", "saver CPU %", "drain CPU %", "steps/s",
              "of rate");
  int status = 0;
  for (const std::string& name : names) {
    Figures f = measure(name, rate, rate * seconds);
    if (!f.ok) {
      std::printf("%-10s failed\n", name.c_str());
      status = 1;
      continue;
    }
    double reached = static_cast<double>(rate * seconds) / f.wall_s;
    std::printf("%-10s %12.2f %12.2f %14.1f %9.2f%%\n", name.c_str(),
                100 * f.saver_cpu_s / f.wall_s, 100 * f.drain_cpu_s / f.wall_s, reached,
                100 * reached / static_cast<double>(rate));
  }
  return status;
}
