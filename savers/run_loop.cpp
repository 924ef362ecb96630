#include "savers/run_loop.hpp"

#include <algorithm>

#include "console/output/clock.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_modes.hpp"
#include "console/output/window_size.hpp"
#include "savers/session.hpp"
#include "savers/step_pacer.hpp"
#include "savers/window_fit.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

// Waits until deadline_ns, or less when a signal comes; true when a key
// ended the wait.
bool wait_until(std::int64_t deadline_ns, bool keys) {
  if (!keys) {
    sleep_until(deadline_ns);
    return false;
  }
  std::int64_t left_ns = std::max<std::int64_t>(deadline_ns - monotonic_ns(), 0);
  int timeout_ms = static_cast<int>(std::min<std::int64_t>((left_ns + 999'999) / 1'000'000, 1000));
  return key_waiting(timeout_ms);
}

// One line on a clean screen until the window changes (or the program
// continues after a stop, to show it again), a key or an ending signal.
RunEnd wait_for_larger_window(Console& out, Geometry geometry, bool keys) {
  show_too_small(out, geometry);
  while (!arrived_signal && !window_resized() && !terminal_modes_resumed())
    if (wait_until(monotonic_ns() + ns_per_second, keys)) return RunEnd::key;
  return RunEnd::restart;
}

// Steps between looks at the keyboard and the window when unpaced.
constexpr std::int64_t unpaced_batch = 256;

// The steps of one picture, until the steps are done, a key, `until_ns`,
// an ending signal, or a change that asks for the picture again (the
// window's size, a continue after a stop).
RunEnd animate(Console& out, const SaverProgram& saver, SaverRun& run, const Options& options,
               std::int64_t& steps_done, std::optional<std::int64_t> until_ns) {
  const bool keys = reads_keys(options);
  std::optional<StepPacer> pacer;
  if (options.rate) pacer.emplace(*options.rate, options.frames_per_second, monotonic_ns());
  // A wake-up's steps go in batches with a look in between, so that a key,
  // a resize or a signal never waits for the whole of a high rate's burst.
  auto interrupted = [&]() -> std::optional<RunEnd> {
    if (arrived_signal) return RunEnd::signal;
    if ((options.fit && window_resized()) || terminal_modes_resumed()) return RunEnd::restart;
    if (until_ns && monotonic_ns() >= *until_ns) return RunEnd::time_up;
    if (keys && key_waiting(0)) return RunEnd::key;
    return std::nullopt;
  };
  for (;;) {
    std::int64_t due = pacer ? pacer->take_due(monotonic_ns()) : unpaced_batch;
    if (options.steps) due = std::min(due, *options.steps - steps_done);
    while (due > 0) {
      const std::int64_t batch = std::min(due, unpaced_batch);
      for (std::int64_t i = 0; i < batch; ++i) saver_step(saver, run, out);
      steps_done += batch;
      due -= batch;
      if (due == 0) break;
      if (std::optional<RunEnd> end = interrupted()) return *end;
    }
    out.flush();
    if (arrived_signal) return RunEnd::signal;
    if (options.steps && steps_done >= *options.steps) return RunEnd::steps_done;
    if ((options.fit && window_resized()) || terminal_modes_resumed()) return RunEnd::restart;
    if (pacer || until_ns) {
      std::int64_t now = monotonic_ns();
      if (until_ns && now >= *until_ns) return RunEnd::time_up;
      if (pacer) {
        std::int64_t wake = pacer->next_wake(now);
        if (until_ns) wake = std::min(wake, *until_ns);
        if (wait_until(wake, keys)) return RunEnd::key;
        continue;
      }
    }
    if (keys && key_waiting(0)) return RunEnd::key;
  }
}

}  // namespace

RunEnd play(Console& out, const SaverProgram& saver, SaverRun& run, const Options& options,
            std::optional<std::int32_t> seed, ClockSeed clock, std::int64_t& steps_done,
            std::optional<std::int64_t> until_ns, bool keys_after_start) {
  const bool keys = reads_keys(options);
  for (;;) {
    // A new picture after another (a resize, a continue, the next of
    // --cycle) starts with a record, whatever the last one left open.
    if (!run.title_screen) out.end_stay();
    RunEnd end;
    if (options.fit) fit_to_window(run, options);
    if (arrived_signal) {
      end = RunEnd::signal;  // before the picture: while it waited for the foreground
    } else if (options.fit && too_small(run.geometry)) {
      end = wait_for_larger_window(out, run.geometry, keys);
    } else if (std::optional<std::int32_t> started = saver_start(saver, run, out, seed, clock)) {
      seed = started;
      run.title_screen = false;
      if (keys_after_start) enter_keys_after_start(options);
      keys_after_start = false;
      end = animate(out, saver, run, options, steps_done, until_ns);
    } else {
      end = RunEnd::signal;  // it cut the seed prompt short
    }
    // The savers' one decision on an ending signal: whatever ended the
    // picture, a signal that has arrived ends the program, by that signal.
    finish_if_signalled();
    if (end != RunEnd::restart) return end;
  }
}

}  // namespace talvenik
