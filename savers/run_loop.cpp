#include "savers/run_loop.hpp"

#include <unistd.h>
#include <algorithm>

#include "console/output/clock.hpp"
#include "console/output/events.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"
#include "savers/session.hpp"
#include "savers/step_pacer.hpp"
#include "savers/window_fit.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

// What a wait until `deadline_ns` brings to the picture: nullopt when the
// time came and nothing else did, or a key changed the steering's pace
// (`repaced`).
std::optional<RunEnd> wait_in_picture(std::int64_t deadline_ns, const Options& options, bool keys,
                                      PictureSteering* steering, bool& repaced) {
  for (;;) {
    const Event event = wait_for_event(deadline_ns, {.keys = keys ? terminal_keys() : -1});
    switch (event.kind) {
      case EventKind::hang_up:
      case EventKind::ending_signal:
        return RunEnd::signal;
      case EventKind::resumed:
        return RunEnd::restart;
      case EventKind::resized:
        if (options.fit) return RunEnd::restart;
        break;
      case EventKind::key:
        if (!steering) return RunEnd::key;
        switch (steering->key(event.key())) {
          case KeyAction::none:
            break;
          case KeyAction::pace:
            repaced = true;
            return std::nullopt;
          case KeyAction::another:
            return RunEnd::another;
          case KeyAction::end:
            return RunEnd::key;
        }
        break;
      // The input ended, or failed, as a key would: nothing will come.
      case EventKind::input_ended:
      case EventKind::input_failed:
        return RunEnd::key;
      case EventKind::timeout:
        return std::nullopt;
      case EventKind::child:
      case EventKind::descriptor:
        break;
    }
  }
}

// One line on a clean screen until the window changes (or the program
// continues after a stop, to show it again), a key or an ending signal.
RunEnd wait_for_larger_window(Console& out, Geometry geometry, const Options& options, bool keys,
                              PictureSteering* steering) {
  show_too_small(out, geometry);
  for (bool repaced = false;;)
    if (std::optional<RunEnd> end = wait_in_picture(no_deadline, options, keys, steering, repaced))
      return *end;
}

// The steps of one picture, until the steps are done, a key, `until_ns`,
// an ending signal, or a change that asks for the picture again (the
// window's size, a continue after a stop).
RunEnd animate(Console& out, const SaverProgram& saver, SaverRun& run, const Options& options,
               std::int64_t& steps_done, std::optional<std::int64_t> until_ns,
               PictureSteering* steering) {
  const bool keys = reads_keys(options);
  std::optional<StepPacer> pacer;
  bool paused = false;
  std::int64_t paused_at = 0;
  // The pace from the start, or anew after a key changed it: a pause holds
  // the cycle's time back by as long as it lasts.
  auto take_pace = [&] {
    const std::optional<std::int64_t> rate = steering ? steering->rate() : options.rate;
    const bool now_paused = steering && steering->paused();
    if (now_paused && !paused) paused_at = monotonic_ns();
    if (!now_paused && paused && until_ns) *until_ns += monotonic_ns() - paused_at;
    paused = now_paused;
    pacer.reset();
    if (rate) pacer.emplace(*rate, options.frames_per_second, monotonic_ns());
  };
  take_pace();
  auto time_up = [&] { return !paused && until_ns && monotonic_ns() >= *until_ns; };
  // A wait until `deadline_ns` at most; a key that changed the pace takes
  // it at once.
  auto wait = [&](std::int64_t deadline_ns, bool& repaced) -> std::optional<RunEnd> {
    repaced = false;
    if (std::optional<RunEnd> end = wait_in_picture(deadline_ns, options, keys, steering, repaced))
      return end;
    if (repaced) take_pace();
    if (time_up()) return RunEnd::time_up;
    return std::nullopt;
  };
  for (;;) {
    std::int64_t due = paused ? 0 : pacer ? pacer->take_due(monotonic_ns()) : unpaced_batch;
    if (options.steps) due = std::min(due, *options.steps - steps_done);
    // A wake-up's steps go in batches with a look in between that does not
    // wait, so that a key, a resize or a signal never waits for the whole of
    // a high rate's burst.
    while (due > 0) {
      const std::int64_t batch = std::min(due, unpaced_batch);
      for (std::int64_t i = 0; i < batch; ++i) saver_step(saver, run, out);
      steps_done += batch;
      due -= batch;
      if (due == 0) break;
      bool repaced = false;
      if (std::optional<RunEnd> end = wait(0, repaced)) return *end;
      if (repaced) break;
    }
    // What the steering draws at its time goes out with the frame.
    if (steering && monotonic_ns() >= steering->next_change_ns()) steering->change(monotonic_ns());
    out.flush();
    if (ending_signal()) return RunEnd::signal;
    if (options.steps && steps_done >= *options.steps) return RunEnd::steps_done;
    bool repaced = false;
    if (pacer || paused) {
      std::int64_t wake = paused ? no_deadline : pacer->next_wake(monotonic_ns());
      if (until_ns && !paused) wake = std::min(wake, *until_ns);
      if (steering) wake = std::min(wake, steering->next_change_ns());
      if (std::optional<RunEnd> end = wait(wake, repaced)) return *end;
      continue;
    }
    if (std::optional<RunEnd> end = wait(0, repaced)) return *end;
  }
}

}  // namespace

RunEnd play(Console& out, const SaverProgram& saver, SaverRun& run, const Options& options,
            std::optional<std::int32_t> seed, ClockSeed clock, std::int64_t& steps_done,
            std::optional<std::int64_t> until_ns, bool keys_after_start,
            PictureSteering* steering) {
  const bool keys = reads_keys(options);
  for (;;) {
    // A new picture after another (a resize, a continue, the next of
    // --cycle) starts with a record, whatever the last one left open.
    if (!run.title_screen) out.end_stay();
    RunEnd end;
    if (options.fit) fit_to_window(run, options);
    const bool small = options.fit && too_small(run.geometry);
    if (steering) steering->started(small ? Geometry{0, 0} : run.geometry);
    if (ending_signal()) {
      end = RunEnd::signal;  // before the picture: while it waited for the foreground
    } else if (small) {
      end = wait_for_larger_window(out, run.geometry, options, keys, steering);
    } else if (std::optional<std::int32_t> started = saver_start(saver, run, out, seed, clock)) {
      seed = started;
      run.title_screen = false;
      if (keys_after_start) enter_keys_after_start(options);
      keys_after_start = false;
      end = animate(out, saver, run, options, steps_done, until_ns, steering);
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
