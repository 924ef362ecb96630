// What a user's run of talvenik costs, with the terminal counted: talvenik
// at its defaults in each terminal that is installed (tmux, and xterm,
// urxvt, st and VTE's sakura in an X server of its own), next to a bare
// loop writing the same bytes at the same pace and, when installed, the
// Debian peers cmatrix -s and cbonsai -S, in rounds that take the cases in
// turn. Each case's processes (terminal and program) are counted whole, in
// a cgroup of their own, and the X server beside them. It says whether
// talvenik costs at most 1.10 times the bare loop and at most what cmatrix
// -s costs, in each terminal and size, once the saver's screen has filled:
// each case's first seconds (bench/settings.hpp, or --settle S) are left
// out. --size runs one size alone.
//   paced_bench [--seconds S] [--settle S] [--rounds R] [--size COLSxROWS]
//               [--terminal NAME]... [SAVER]... [-- OPTION...]
// With --pty, talvenik alone on a pseudo-terminal this program drains, at a
// given rate: `talvenik --rate N --steps N*S NAME`, the CPU of the
// program and of the drain, and the rate the run reached.
//   paced_bench --pty [--rate N] [--seconds S] [SAVER]... [-- OPTION...]
// The options after "--" are talvenik's, given to every run (a theme, the
// corner box, --fps), in both cases; the bare loop writes the bytes
// talvenik writes with them.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/settings.hpp"
#include "bench/terminals.hpp"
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

// Runs talvenik with `before`, the options after "--", and the saver's
// name; never returns.
[[noreturn]] void exec_talvenik(std::vector<std::string> before, const std::string& name) {
  before.insert(before.begin(), "talvenik");
  before.insert(before.end(), extra_options.begin(), extra_options.end());
  before.push_back(name);
  std::vector<char*> argv;
  for (std::string& arg : before) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(TALVENIK_PROGRAM, argv.data());
  _exit(127);
}

Figures measure(const std::string& name, long rate, long steps) {
  Figures figures;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(bench::pty_size.rows);
  size.ws_col = static_cast<unsigned short>(bench::pty_size.cols);
  int master = -1;
  std::string rate_text = std::to_string(rate), steps_text = std::to_string(steps);
  double drain_start = own_cpu_s();
  auto start = std::chrono::steady_clock::now();
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return figures;
  if (child == 0) {
    exec_talvenik({"--rate", rate_text, "--steps", steps_text}, name);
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

// The terminal cases.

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
    exec_talvenik({"--seed", "1", "--rate", "1000000000", "--steps", steps_text}, name);
  }
  std::string bytes;
  char buffer[65536];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  waitpid(child, nullptr, 0);
  close(master);
  return bytes;
}

// The bare loop, run in a terminal: the file's bytes at `bytes_per_s`, in
// `writes_per_s` writes a second, each after an absolute sleep; then again
// from the start.
int write_at_pace(const char* file, double bytes_per_s, double writes_per_s) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string bytes = whole.str();
  if (bytes.empty() || bytes_per_s <= 0 || writes_per_s <= 0) return 2;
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

// One case's share of a core, in %: the program, the terminal (every other
// process of the case), the X server; the program's bytes and writes.
struct Share {
  double program = 0, terminal = 0, x = 0, bytes_per_s = 0, writes_per_s = 0;
  double total() const { return program + terminal + x; }
};

struct Case {
  std::string name;     // as the table shows it
  std::string command;  // run in the terminal
  std::string comm;     // the program's process name
};

// The case in a fresh terminal: after `settle` seconds, over `seconds`.
std::optional<Share> measure_case(const bench::TerminalKind& kind, const bench::XServer* x,
                                  Size size, const Case& c, double settle, double seconds) {
  bench::TerminalRun run(kind, x, size, c.command);
  if (!run.started()) return std::nullopt;
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  const pid_t program = run.find(c.comm);
  if (program <= 0) return std::nullopt;
  const double all_0 = run.group().cpu_s(), program_0 = bench::cpu_s_of(program);
  const double x_0 = x ? bench::cpu_s_of(x->pid()) : 0;
  const Written written_0 = written_by(program);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double all_1 = run.group().cpu_s(), program_1 = bench::cpu_s_of(program);
  const double x_1 = x ? bench::cpu_s_of(x->pid()) : 0;
  const Written written_1 = written_by(program);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (kill(program, 0) != 0) return std::nullopt;  // it ended early: no figure
  Share share;
  share.program = 100 * (program_1 - program_0) / wall;
  share.terminal = std::max(0.0, 100 * (all_1 - all_0) / wall - share.program);
  share.x = 100 * (x_1 - x_0) / wall;
  share.bytes_per_s = (written_1.bytes - written_0.bytes) / wall;
  share.writes_per_s = (written_1.writes - written_0.writes) / wall;
  return share;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Share median_of(const std::vector<Share>& shares) {
  auto of = [&](double Share::*field) {
    std::vector<double> values;
    for (const Share& s : shares) values.push_back(s.*field);
    return median(values);
  };
  return {of(&Share::program), of(&Share::terminal), of(&Share::x), of(&Share::bytes_per_s),
          of(&Share::writes_per_s)};
}

double median_total(const std::vector<Share>& shares) {
  std::vector<double> totals;
  for (const Share& s : shares) totals.push_back(s.total());
  return median(totals);
}

std::string first_line_of(const std::string& command) {
  std::string line;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256] = {};
    if (std::fgets(buffer, sizeof buffer, pipe)) line = buffer;
    pclose(pipe);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

void print_machine() {
  utsname name{};
  uname(&name);
  std::printf("machine: %s, %ld CPUs, Linux %s, load average %s\n",
              first_line_of("sed -n 's/^model name[^:]*: //p' /proc/cpuinfo").c_str(),
              sysconf(_SC_NPROCESSORS_ONLN), name.release,
              first_line_of("cut -d' ' -f1-3 /proc/loadavg").c_str());
}

struct Options {
  double seconds = bench::default_seconds;
  std::optional<double> settle;  // unless told, each size's own
  int rounds = bench::default_rounds;
  std::vector<bench::TerminalSize> sizes{std::begin(bench::terminal_sizes),
                                         std::end(bench::terminal_sizes)};
  std::vector<std::string> terminals;  // empty: every one installed
  std::vector<std::string> savers;
};

// The options after "--" as a shell reads them, each quoted.
std::string extra_options_text() {
  std::string text;
  for (const std::string& option : extra_options) {
    text += '\'';
    for (char c : option) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += "' ";
  }
  return text;
}

// The cases of one terminal and size, round after round; prints its table
// and its goals; false when a goal is missed.
bool terminal_table(const char* self, const bench::TerminalKind& kind, const bench::XServer* x,
                    const bench::TerminalSize& at, const std::string& saver, const Options& options,
                    int& status) {
  const Size size = at.size;
  const double settle = options.settle.value_or(at.settle_seconds);
  std::vector<Case> cases = {
      {"talvenik " + saver,
       std::string("env LANG=C.UTF-8 ") + TALVENIK_PROGRAM + " --seed 1 " + extra_options_text() +
           saver,
       "talvenik"},
      {"bare loop", "", "paced_bench"},
  };
  if (bench::installed("cmatrix")) cases.push_back({"cmatrix -s", "cmatrix -s", "cmatrix"});
  if (bench::installed("cbonsai"))
    cases.push_back(
        {"cbonsai -S",
         bench::installed("/usr/games/cbonsai") ? "/usr/games/cbonsai -S" : "cbonsai -S",
         "cbonsai"});

  // The bare loop writes talvenik's own bytes for this saver and size.
  char file[] = "/tmp/paced-bench-XXXXXX";
  const int fd = mkstemp(file);
  const std::string bytes =
      recording_of(saver, size, 500 * static_cast<long>(options.seconds + 3 * settle + 10));
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::fprintf(stderr, "paced_bench: cannot keep talvenik's bytes in %s\n", file);
    status = 1;
    return false;
  }
  close(fd);

  std::vector<std::vector<Share>> shares(cases.size());
  for (int round = 0; round < options.rounds; ++round) {
    Share front;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Case c = cases[i];
      if (c.name == "bare loop") {
        if (front.writes_per_s <= 0) continue;
        c.command = std::string(self) + " --write-at " + file + " " +
                    std::to_string(front.bytes_per_s) + " " + std::to_string(front.writes_per_s);
      }
      std::optional<Share> share = measure_case(kind, x, size, c, settle, options.seconds);
      if (!share) {
        std::printf("  %s: no figure (it did not start, or ended early)\n", c.name.c_str());
        status = 1;
        continue;
      }
      if (i == 0) front = *share;
      shares[i].push_back(*share);
    }
  }
  unlink(file);

  std::printf("%s, %d x %d (%% of one core, medians of %d rounds of %.0f s after %.0f s)\n",
              kind.name.c_str(), size.cols, size.rows, options.rounds, options.seconds, settle);
  std::printf("  %-16s %9s %10s %7s %8s %9s %9s\n", "case", "program", "terminal", "X", "total",
              "bytes/s", "writes/s");
  std::map<std::string, double> totals;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (shares[i].empty()) continue;
    const Share m = median_of(shares[i]);
    totals[cases[i].name] = median_total(shares[i]);
    std::printf("  %-16s %9.2f %10.2f %7.2f %8.2f %9.0f %9.1f\n", cases[i].name.c_str(), m.program,
                m.terminal, m.x, totals[cases[i].name], m.bytes_per_s, m.writes_per_s);
  }
  bool holds = true;
  auto goal = [&](const char* what, const std::string& other, double most) {
    if (!totals.count(cases[0].name) || !totals.count(other)) return;
    const double ratio = totals[cases[0].name] / totals[other];
    const bool ok = ratio <= most;
    holds = holds && ok;
    std::printf("  goal: talvenik / %s = %.2f, at most %.2f: %s\n", what, ratio, most,
                ok ? "holds" : "MISSED");
  };
  goal("bare loop", "bare loop", bench::most_of_bare);
  goal("cmatrix -s", "cmatrix -s", bench::most_of_cmatrix);
  return holds;
}

int terminal_cases(const char* self, const Options& options) {
  print_machine();
  bool holds = true;
  int status = 0;
  for (const bench::TerminalKind& kind : bench::terminal_kinds()) {
    if (!options.terminals.empty() &&
        std::find(options.terminals.begin(), options.terminals.end(), kind.name) ==
            options.terminals.end() &&
        std::find(options.terminals.begin(), options.terminals.end(), kind.program) ==
            options.terminals.end())
      continue;
    if (!bench::installed(kind.program)) {
      std::printf("%s: not installed (Debian: %s), skipped\n", kind.name.c_str(),
                  kind.package.c_str());
      continue;
    }
    std::unique_ptr<bench::XServer> x;
    if (kind.in_x) {
      if (!bench::installed("Xvfb")) {
        std::printf("%s: no X server to run it in (Debian: xvfb), skipped\n", kind.name.c_str());
        continue;
      }
      x = std::make_unique<bench::XServer>();
      if (!x->running()) {
        std::printf("%s: Xvfb did not start, skipped\n", kind.name.c_str());
        status = 1;
        continue;
      }
    }
    for (const bench::TerminalSize& at : options.sizes)
      for (const std::string& saver : options.savers)
        holds = terminal_table(self, kind, x.get(), at, saver, options, status) && holds;
    std::fflush(stdout);
  }
  std::printf("%s\n", holds ? "every goal holds" : "a goal is missed");
  if (status == 0 && !holds) status = bench::missed_status;
  return status;
}

int pty_case(const std::vector<std::string>& names, long rate, long seconds) {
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

constexpr const char* usage =
    "usage: paced_bench [--seconds S] [--settle S] [--rounds R] [--size COLSxROWS]\n"
    "                   [--terminal NAME]... [SAVER]... [-- OPTION...]\n"
    "       paced_bench --pty [--rate N] [--seconds S] [SAVER]... [-- OPTION...]\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--write-at")
    return write_at_pace(argv[2], std::atof(argv[3]), std::atof(argv[4]));
  Options options;
  long rate = bench::default_rate;
  bool pty = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--pty") {
      pty = true;
    } else if (arg == "--rate" && has_value) {
      rate = std::atol(argv[++i]);
    } else if (arg == "--seconds" && has_value) {
      options.seconds = std::atof(argv[++i]);
    } else if (arg == "--settle" && has_value) {
      options.settle = std::atof(argv[++i]);
    } else if (arg == "--size" && has_value) {
      Size size{};
      char by = 0;
      if (std::sscanf(argv[++i], "%d%c%d", &size.cols, &by, &size.rows) != 3 || by != 'x' ||
          size.cols < 1 || size.rows < 1) {
        std::fputs(usage, stderr);
        return 2;
      }
      // A size of the table keeps its settling time; another takes the
      // longest.
      bench::TerminalSize at = {size, std::prev(std::end(bench::terminal_sizes))->settle_seconds};
      for (const bench::TerminalSize& known : bench::terminal_sizes)
        if (known.size.cols == size.cols && known.size.rows == size.rows) at = known;
      options.sizes = {at};
    } else if (arg == "--") {
      extra_options.assign(argv + i + 1, argv + argc);
      break;
    } else if (arg == "--rounds" && has_value) {
      options.rounds = std::atoi(argv[++i]);
    } else if (arg == "--terminal" && has_value) {
      options.terminals.push_back(argv[++i]);
    } else if (arg.rfind("--", 0) == 0) {
      std::fputs(usage, stderr);
      return 2;
    } else {
      options.savers.push_back(arg);
    }
  }
  if (rate < 1 || options.seconds < 1 || options.settle.value_or(0) < 0 || options.rounds < 1) {
    std::fputs(usage, stderr);
    return 2;
  }
  for (const std::string& name : options.savers) {
    const bool known = std::any_of(talvenik::saver_programs.begin(), talvenik::saver_programs.end(),
                                   [&](const talvenik::SaverProgram& p) { return p.name == name; });
    if (!known) {
      std::fprintf(stderr, "paced_bench: no saver is called %s\n", name.c_str());
      return 2;
    }
  }
  if (pty) {
    if (options.savers.empty())
      for (const talvenik::SaverProgram& p : talvenik::saver_programs)
        options.savers.emplace_back(p.name);
    return pty_case(options.savers, rate, static_cast<long>(options.seconds));
  }
  if (options.savers.empty()) options.savers = {"saver1"};
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
  return terminal_cases(self, options);
}
