// Steps per second of each saver next to a plain loop of write calls of the
// very same bytes (one buffer per write the saver made), on two outputs:
// /dev/null, where the write costs least and the saver's own work shows
// most, and a pseudo-terminal whose master another thread drains at full
// speed, as a terminal window does. The ratios say what the saver costs
// beyond its writes.
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/settings.hpp"
#include "console/output/cp437.hpp"
#include "console/output/default_seed.hpp"
#include "savers/saver_start.hpp"
#include "talvenik/clock_seed.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {
namespace {

SaverRun run;

// A fresh run of the program, from the start of its state and generator.
void start(const SaverProgram& program) {
  run = {};
  saver_start(program, run, console(), default_seed, clock_seed);
}

// Keeps every write of a run as the terminal would receive it (UTF-8).
struct Recording final : ByteSink {
  std::string bytes;
  std::vector<std::size_t> ends;         // where each write ends in `bytes`
  std::vector<std::size_t> step_writes;  // writes made by the start and by each step after it
  void put(std::string_view written) override {
    append_utf8(bytes, written);
    ends.push_back(bytes.size());
  }
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's own steps, through the real console and terminal.
double time_steps(const SaverProgram& program, long count) {
  Console& out = console();
  auto begin = Clock::now();
  for (long i = 0; i < count; ++i) saver_step(program, run, out);
  return seconds_since(begin);
}

// The recorded writes from `first` up to `last` as one write call each.
double time_writes(const Recording& recording, std::size_t first, std::size_t last) {
  auto begin = Clock::now();
  std::size_t from = first == 0 ? 0 : recording.ends[first - 1];
  for (std::size_t i = first; i < last; ++i) {
    std::size_t end = recording.ends[i];
    if (write(STDOUT_FILENO, recording.bytes.data() + from, end - from) < 0) return -1;
    from = end;
  }
  return seconds_since(begin);
}

// The CPUs the benchmark may use (taskset): the writer takes the first, the
// pty's reader the second when there is one, so that neither waits for the
// other's time slice.
std::vector<int> allowed_cpus() {
  cpu_set_t set;
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

void pin_this_thread(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// A pseudo-terminal whose master a thread reads as fast as it can.
class DrainedPty {
 public:
  bool open(int reader_cpu) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return false;
    reader_ = std::thread([this, reader_cpu] {
      if (reader_cpu >= 0) pin_this_thread(reader_cpu);
      std::vector<char> buffer(1 << 16);
      while (read(master_, buffer.data(), buffer.size()) > 0) {
      }
    });
    return true;
  }
  int slave() const { return slave_; }
  // Every descriptor of the slave must be closed by then: the reader stops
  // at the end of the slave's last one.
  ~DrainedPty() {
    if (slave_ >= 0) close(slave_);
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
};

struct Output {
  const char* name;
  int fd;
  double floor;  // the least ratio the saver must reach here
};

struct Figures {
  double saver, writes, ratio;  // steps per second, steps per second, saver / writes
};

// A round runs the program from its start in short chunks of steps, each
// timed next to the plain loop of the same chunk's writes, in turn first.
// The cost of a write into a pty moves by a third from one millisecond to
// the next with the kernel's work on the other side, so only writes timed
// this close together compare (whole runs in turn left the pty's ratio
// anywhere from 0.89 to 0.98 for the same build). The median round counts, as others on the
// machine come and go in bursts.
using bench::chunk_steps;
using bench::rounds;

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

bool measure(const SaverProgram& program, long steps, const Output& output, Figures& figures) {
  dup2(output.fd, STDOUT_FILENO);
  terminal_init(Encoding::utf8);

  Recording recording;
  Console recorder(recording, terminal_shared_state());
  console_use(recorder);
  start(program);
  recording.step_writes.push_back(recording.ends.size());
  for (long i = 0; i < steps; ++i) {
    saver_step(program, run, recorder);
    recording.step_writes.push_back(recording.ends.size());
  }

  std::vector<double> saver_rates, loop_rates, ratios;
  for (int round = 0; round < rounds; ++round) {
    console_init();
    start(program);
    double saver = 0, loop = 0;
    for (long first = 0, chunk = 0; first < steps; first += chunk_steps, ++chunk) {
      long count = std::min(chunk_steps, steps - first);
      std::size_t first_write = recording.step_writes[first];
      std::size_t last_write = recording.step_writes[first + count];
      if (chunk % 2 == 0) saver += time_steps(program, count);
      double writes = time_writes(recording, first_write, last_write);
      if (chunk % 2 == 1) saver += time_steps(program, count);
      if (writes < 0) return false;
      loop += writes;
    }
    saver_rates.push_back(steps / saver);
    loop_rates.push_back(steps / loop);
    ratios.push_back(loop / saver);
  }
  figures = {median(saver_rates), median(loop_rates), median(ratios)};
  return true;
}

int run_all(long steps) {
  int null = open("/dev/null", O_WRONLY);
  int table = dup(STDOUT_FILENO);
  std::vector<int> cpus = allowed_cpus();
  if (cpus.size() >= 2) pin_this_thread(cpus[0]);
  DrainedPty pty;
  if (null < 0 || table < 0 || !pty.open(cpus.size() >= 2 ? cpus[1] : -1)) {
    std::perror("saver_bench: /dev/null or a pseudo-terminal");
    return 1;
  }
  const Output outputs[] = {{"/dev/null", null, bench::null_floor},
                            {"pty", pty.slave(), bench::pty_floor}};

  FILE* out = fdopen(table, "w");
  std::fprintf(out, "%-10s %-9s %14s %14s %6s %6s\n", "program", "output", "saver steps/s",
               "writes steps/s", "ratio", "floor");
  bool all_hold = true;
  for (const SaverProgram& program : saver_programs) {
    for (const Output& output : outputs) {
      Figures figures;
      if (!measure(program, steps, output, figures)) {
        dup2(null, STDOUT_FILENO);
        std::perror("saver_bench: write");
        return 1;
      }
      bool holds = figures.ratio >= output.floor;
      all_hold = all_hold && holds;
      std::fprintf(out, "%-10s %-9s %14.0f %14.0f %6.3f %4.2f %s\n",
                   std::string(program.name).c_str(), output.name, figures.saver, figures.writes,
                   figures.ratio, output.floor, holds ? "holds" : "MISSED");
      std::fflush(out);
    }
  }
  std::fprintf(out, "%s\n", all_hold ? "every floor holds" : "a floor is missed");
  std::fclose(out);
  dup2(null, STDOUT_FILENO);  // the pty's reader ends with its last slave
  return all_hold ? 0 : bench::missed_status;
}

}  // namespace
}  // namespace talvenik

int main(int argc, char** argv) {
  long steps = talvenik::bench::default_steps;
  if (argc > 2 ||
      (argc == 2 &&
       (std::from_chars(argv[1], argv[1] + std::char_traits<char>::length(argv[1]), steps).ptr !=
            argv[1] + std::char_traits<char>::length(argv[1]) ||
        steps < 1))) {
    std::fprintf(stderr, "Usage: saver_bench [STEPS]\n  STEPS: steps per program, 1 or more\n");
    return 2;
  }
  return talvenik::run_all(steps);
}
