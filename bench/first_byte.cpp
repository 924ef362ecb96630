// How soon a program shows something: the time from the fork that starts it
// on a pseudo-terminal of 80 x 25 to the first byte it writes there, for
// talvenik next to a saver, the Debian peers when installed and /bin/echo,
// run after run in turn; the medians, and whether talvenik's is at most
// cmatrix's. --also times another build of talvenik beside this one's (the
// package's, say), in the same turns.
//   first_byte [--also PROGRAM]... [RUNS]      21 runs of each unless told
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Probe {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> ms;
};

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run: the milliseconds to the first byte, or a negative number when
// none came within five seconds.
double first_byte_ms(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const double start = now_ms();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return -1;
  if (child == 0) {
    execv(args[0], args.data());
    _exit(127);
  }
  pollfd ready{master, POLLIN, 0};
  double ms = -1;
  char byte = 0;
  if (poll(&ready, 1, 5000) == 1 && read(master, &byte, 1) == 1) ms = now_ms() - start;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(master);
  return ms;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string on_path(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/games/", "/usr/local/bin/", "/bin/"}) {
    const std::string path = dir + program;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  std::vector<std::string> also;
  bool usage_error = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--also" && i + 1 < argc)
      also.emplace_back(argv[++i]);
    else if (i == argc - 1)
      runs = std::atoi(argv[i]);
    else
      usage_error = true;
  }
  if (usage_error || runs < 1) {
    std::fprintf(stderr, "usage: first_byte [--also PROGRAM]... [RUNS]\n");
    return 2;
  }
  setenv("LANG", "C.UTF-8", 1);
  setenv("TERM", "xterm-256color", 1);
  std::vector<Probe> probes = {
      {"talvenik", {TALVENIK_PROGRAM, "--seed", "1", "saver1"}, {}},
      {"saver1", {SAVER1_PROGRAM, "--seed", "1"}, {}},
  };
  for (const std::string& program : also)
    probes.push_back({program, {program, "--seed", "1", "saver1"}, {}});
  if (const std::string cmatrix = on_path("cmatrix"); !cmatrix.empty())
    probes.push_back({"cmatrix -s", {cmatrix, "-s"}, {}});
  if (const std::string cbonsai = on_path("cbonsai"); !cbonsai.empty())
    probes.push_back({"cbonsai -S", {cbonsai, "-S"}, {}});
  probes.push_back({"/bin/echo", {"/bin/echo", "x"}, {}});

  for (int run = 0; run < runs; ++run)
    for (Probe& probe : probes)
      if (double ms = first_byte_ms(probe.argv); ms >= 0) probe.ms.push_back(ms);

  std::printf("exec to the first byte on a pty, medians of %d runs in turn\n", runs);
  std::size_t width = 0;
  for (const Probe& probe : probes) width = std::max(width, probe.name.size());
  double talvenik = -1, cmatrix = -1;
  for (const Probe& probe : probes) {
    if (probe.ms.empty()) {
      std::printf("  %-*s no byte within 5 s\n", static_cast<int>(width), probe.name.c_str());
      continue;
    }
    const double m = median(probe.ms);
    std::printf("  %-*s %6.2f ms\n", static_cast<int>(width), probe.name.c_str(), m);
    if (probe.name == "talvenik") talvenik = m;
    if (probe.name == "cmatrix -s") cmatrix = m;
  }
  if (talvenik < 0 || cmatrix < 0) return talvenik < 0 ? 1 : 0;
  const bool holds = talvenik <= cmatrix;
  std::printf("goal: talvenik's first byte no later than cmatrix's: %s\n",
              holds ? "holds" : "MISSED");
  return holds ? 0 : 3;
}
