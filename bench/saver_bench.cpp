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

constexpr std::string_view banner[] = {
    "\xC9\xCD\xCD\xBB \xCD\xCB\xCD\xCB\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
    "\xC8\xCD\xCD\xBC \xCD\xCA\xCD\xCA\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
};

// The programs as their main functions set them up (the summaries aside).
const PromptedSaver saver1 = {"saver1", "", saver1_params, '1', {}, false};
const PromptedSaver saver2 = {"saver2", "", saver2_params, '2', banner, false};
const PromptedSaver saver4 = {"saver4", "", saver4_params, '4', {}, true};
const BounceSaver saver3 = {"saver3", "", '3'};
const ClockSaver shadewalk = {"shadewalk", "", shadewalk_params, clock_seed};
const ClockSaver fillwalk = {"fillwalk", "", fillwalk_params, clock_seed};

constexpr std::int32_t seed = 94114;

// A fresh run of one program: its start, then one step at a time. Plain
// function pointers, called as the programs' own loops call their step.
struct Program {
  std::string_view name;
  void (*start)();
  void (*step)();
};

EngineState engine;
BounceState bounce;
Random random;

// The state and generator as a fresh run of the program has them.
template <auto& state, const auto& saver, auto start>
void start_program() {
  state = {};
  random = Random{};
  start(saver, state, random, seed);
}

void step_engine() {
  engine_step(engine);
}

void step_bounce() {
  bounce_step(bounce);
}

constexpr Program programs[] = {
    {saver1.name, start_program<engine, saver1, prompted_saver_start>, step_engine},
    {saver2.name, start_program<engine, saver2, prompted_saver_start>, step_engine},
    {saver3.name, start_program<bounce, saver3, bounce_saver_start>, step_bounce},
    {saver4.name, start_program<engine, saver4, prompted_saver_start>, step_engine},
    {shadewalk.name, start_program<engine, shadewalk, clock_saver_start>, step_engine},
    {fillwalk.name, start_program<engine, fillwalk, clock_saver_start>, step_engine},
};

// Keeps every write of a run as the terminal would receive it (UTF-8).
struct Recording final : ByteSink {
  std::string bytes;
  std::vector<std::size_t> ends;  // where each write ends in `bytes`
  void put(std::string_view first, std::string_view second) override {
    append_utf8(bytes, first);
    append_utf8(bytes, second);
    ends.push_back(bytes.size());
  }
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's own run: the real console and terminal, to standard output.
double time_program(const Program& program, long steps) {
  console_init();
  program.start();
  auto start = Clock::now();
  for (long i = 0; i < steps; ++i) program.step();
  return seconds_since(start);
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

int run(long steps) {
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
  for (const Program& program : programs) {
    Recording recording;
    Console recorder(recording, terminal_shared_state());
    console_use(recorder);
    program.start();
    std::size_t first_step_write = recording.ends.size();
    for (long i = 0; i < steps; ++i) program.step();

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
  return talvenik::run(steps);
}
