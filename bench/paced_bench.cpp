// What a paced run costs: talvenik, the program a user runs, at a given rate
// on a pseudo-terminal that this program drains as a terminal window does.
// For each saver it runs `talvenik --rate N --steps N*S NAME` (S seconds of
// steps) and prints the CPU the saver's process took, as a share of one
// core over its run, the share the drain took, and the rate the run reached.
//   paced_bench [--rate N] [--seconds S] [NAME]...
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "savers/engine/programs.hpp"

namespace {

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

Figures measure(const std::string& name, long rate, long steps) {
  Figures figures;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  std::string rate_text = std::to_string(rate), steps_text = std::to_string(steps);
  double drain_start = own_cpu_s();
  auto start = std::chrono::steady_clock::now();
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return figures;
  if (child == 0) {
    execl(TALVENIK_PROGRAM, "talvenik", "--rate", rate_text.c_str(), "--steps", steps_text.c_str(),
          name.c_str(), static_cast<char*>(nullptr));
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

}  // namespace

int main(int argc, char** argv) {
  long rate = 1000, seconds = 10;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--rate" || arg == "--seconds") && i + 1 < argc)
      (arg == "--rate" ? rate : seconds) = std::atol(argv[++i]);
    else
      names.push_back(arg);
  }
  if (rate < 1 || seconds < 1) {
    std::fprintf(stderr, "usage: paced_bench [--rate N] [--seconds S] [NAME]...\n");
    return 2;
  }
  if (names.empty())
    for (const talvenik::SaverProgram& p : talvenik::saver_programs) names.emplace_back(p.name);

  std::printf("%ld steps a second for %ld s, on a pseudo-terminal of 80 x 25\n", rate, seconds);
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
