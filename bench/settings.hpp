// What the benchmarks run and the marks they hold to, as bench/README.md
// states them.
#pragma once

namespace talvenik::bench {

// saver_bench: steps per program without an argument, the rounds of each
// (the median counts) and the steps of a chunk timed next to its writes.
constexpr long default_steps = 30000;
constexpr int rounds = 41;
constexpr long chunk_steps = 500;
// The least ratio of saver to writes to /dev/null and into the pty. The
// pty's sits below what the plain code reaches on a quiet machine (0.90 to
// 0.96, medians 0.93), so that only a real loss misses it.
constexpr double null_floor = 0.80;
constexpr double pty_floor = 0.90;

// paced_bench: the rate and the seconds of steps without options, and the
// share of one core that talvenik and tmux may take together at talvenik's
// defaults, after settle_seconds of start-up.
constexpr long default_rate = 1000;
constexpr long default_seconds = 10;
constexpr double goal_percent = 0.5;
constexpr double settle_seconds = 2;

struct Size {
  int cols, rows;
};
// The pseudo-terminal of a paced run, and the panes of the tmux case.
constexpr Size pty_size = {80, 25};
constexpr Size tmux_sizes[] = {{80, 25}, {200, 60}};

// The exit status of either when a floor or the goal is missed.
constexpr int missed_status = 3;

}  // namespace talvenik::bench
