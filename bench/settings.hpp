// What the benchmarks run and the marks they hold to, as bench/README.md
// states them.
#pragma once

namespace talvenik::bench {

// saver_bench: steps per program without an argument, the rounds of each
// (the median counts) and the steps of a chunk timed next to its writes.
constexpr long default_steps = 30000;
constexpr int rounds = 41;
constexpr long chunk_steps = 500;
// The least ratio of saver to writes to /dev/null and into the pty. Each
// sits below what the code reaches on a quiet machine (see README.md), so
// that only a real loss misses it.
constexpr double null_floor = 0.85;
constexpr double pty_floor = 0.92;

// paced_bench: the rate and the seconds of steps of --pty without options;
// the terminal cases' seconds and rounds without options.
constexpr long default_rate = 1000;
constexpr long default_seconds = 10;
constexpr int default_rounds = 3;
// talvenik's total (program, terminal and X server) at most these times the
// bare loop's at the same bytes and pace, and cmatrix -s's.
constexpr double most_of_bare = 1.10;
constexpr double most_of_cmatrix = 1.00;

struct Size {
  int cols, rows;
};
// The pseudo-terminal of --pty.
constexpr Size pty_size = {80, 25};
// The terminals' sizes, each with the seconds left out before a case is
// measured: those saver1's screen takes to fill at talvenik's defaults (the
// screen model: 99 % of the cells drawn after 120 s at 80 x 25, 98 % after
// 300 s at 200 x 60), so that the figures are those a screen saver's
// minutes cost.
struct TerminalSize {
  Size size;
  double settle_seconds;
};
constexpr TerminalSize terminal_sizes[] = {{{80, 25}, 120}, {{200, 60}, 300}};

// The exit status of either when a floor or a goal is missed.
constexpr int missed_status = 3;

}  // namespace talvenik::bench
