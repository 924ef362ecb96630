// Steps per second of each saver, with its output going to /dev/null, next
// to a plain loop of write calls of the very same bytes: one buffer per
// write the saver made. The ratio says what the saver costs beyond the
// writes themselves.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "console/output.hpp"
#include "console/terminal.hpp"
#include "dialogue/clock_seed.hpp"
#include "savers/program.hpp"

namespace talvenik {
namespace {

constexpr std::int32_t seed = 94114;

SaverRun run;

// A fresh run of the program, from the start of its state and generator.
void start(const SaverProgram& program) {
  run = {};
  saver_start(program, run, seed, clock_seed);
}

// Keeps every write of a run as the terminal would receive it (UTF-8).
struct Recording final : ByteSink {
  std::string bytes;
  std::vector<std::size_t> ends;  // where each write ends in `bytes`
  void put(std::string_view written) override {
    append_utf8(bytes, written);
    ends.push_back(bytes.size());
  }
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's own run: the real console and terminal, to standard output.
double time_program(const SaverProgram& program, long steps) {
  console_init();
  start(program);
  auto begin = Clock::now();
  for (long i = 0; i < steps; ++i) saver_step(program, run);
  return seconds_since(begin);
}

// The same bytes as one write call each, from a buffer made beforehand.
double time_write_loop(const Recording& recording, std::size_t first_step_write) {
  auto start = Clock::now();
  std::size_t begin = first_step_write == 0 ? 0 : recording.ends[first_step_write - 1];
  for (std::size_t i = first_step_write; i < recording.ends.size(); ++i) {
    std::size_t end = recording.ends[i];
    if (write(STDOUT_FILENO, recording.bytes.data() + begin, end - begin) < 0) return -1;
    begin = end;
  }
  return seconds_since(start);
}

// Each round times the program and the plain loop one right after the
// other, in turn first, so that both meet the machine in the same state; the
// median round counts, as others on the machine come and go in bursts.
constexpr int rounds = 15;

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

int bench(long steps) {
  terminal_init(Encoding::utf8);
  int null = open("/dev/null", O_WRONLY);
  int table = dup(STDOUT_FILENO);
  if (null < 0 || table < 0 || dup2(null, STDOUT_FILENO) < 0) {
    std::perror("saver_bench: /dev/null");
    return 1;
  }
  FILE* out = fdopen(table, "w");
  std::fprintf(out, "%-10s %10s %16s %16s %7s\n", "program", "steps", "saver steps/s",
               "writes steps/s", "ratio");
  for (const SaverProgram& program : saver_programs) {
    Recording recording;
    Console recorder(recording, terminal_shared_state());
    console_use(recorder);
    start(program);
    std::size_t first_step_write = recording.ends.size();
    for (long i = 0; i < steps; ++i) saver_step(program, run);

    std::vector<double> saver_rates, loop_rates, ratios;
    for (int round = 0; round < rounds; ++round) {
      double saver = 0, loop = 0;
      if (round % 2 == 0) saver = time_program(program, steps);
      loop = time_write_loop(recording, first_step_write);
      if (round % 2 == 1) saver = time_program(program, steps);
      if (loop < 0) {
        std::perror("saver_bench: write");
        return 1;
      }
      saver_rates.push_back(steps / saver);
      loop_rates.push_back(steps / loop);
      ratios.push_back(loop / saver);
    }
    std::fprintf(out, "%-10s %10ld %16.0f %16.0f %7.3f\n", std::string(program.name).c_str(), steps,
                 median(saver_rates), median(loop_rates), median(ratios));
  }
  std::fprintf(out, "goal: ratio 0.9 or more for every program\n");
  std::fclose(out);
  return 0;
}

}  // namespace
}  // namespace talvenik

int main(int argc, char** argv) {
  long steps = 200000;
  if (argc > 2 ||
      (argc == 2 &&
       (std::from_chars(argv[1], argv[1] + std::char_traits<char>::length(argv[1]), steps).ptr !=
            argv[1] + std::char_traits<char>::length(argv[1]) ||
        steps < 1))) {
    std::fprintf(stderr, "Usage: saver_bench [STEPS]\n  STEPS: steps per program, 1 or more\n");
    return 2;
  }
  return talvenik::bench(steps);
}
