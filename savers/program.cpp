#include "savers/program.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/output/clean_exit.hpp"
#include "console/output/clock.hpp"
#include "console/output/end_notes.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/standard_streams.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_modes.hpp"
#include "console/output/window_size.hpp"
#include "savers/seed_prompt.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

constexpr int standard_error = 2;
constexpr std::int64_t ns_per_second = 1'000'000'000;

// --help, --version, --list and usage errors; nothing has reached the
// console yet. The savers' own programs give the usage after a usage error;
// the front door, as GNU tools do, the line that says where to look.
int report(const ParsedOptions& parsed, std::string_view name, const std::string& usage,
           Takers takers) {
  std::string out;
  std::string err;
  int status = 0;
  switch (parsed.action) {
    case OptionsAction::help:
      out = usage;
      break;
    case OptionsAction::version:
      out = version_text(name);
      break;
    case OptionsAction::list:
      out = front_list_text();
      break;
    case OptionsAction::list_themes:
      out = theme_list_text();
      break;
    case OptionsAction::usage_error:
      err = std::string(program_name()) + ": " + parsed.error + "\n";
      if (takers == front_door)
        err += "Try '" + std::string(program_name()) + " --help'.\n";
      else
        err += usage;
      status = 2;
      break;
    case OptionsAction::run:
      break;
  }
  write_all(standard_error, err);
  terminal_write(out);
  return status;
}

// The terminal and the program's console (with the signal handlers), with
// "auto" settled from the environment: the one console the run draws into.
// A prompt that reads a line takes its keys as the terminal edits them: the
// keys are read raw only after it (enter_keys_after_start). The front door
// draws the last cell, with the terminal's auto-wrap off.
Console& open_console(const Options& options, bool prompt_reads_keys, Takers takers) {
  terminal_init(options.encoding.value_or(locale_is_utf8() ? Encoding::utf8 : Encoding::ascii));
  terminal_strip_colors(!options.color.value_or(environment_wants_color()));
  console_init();
  if (options.clean_exit) install_clean_exit();
  if (options.clean_exit && options.alt_screen) set_clean_exit_row(0);
  // Before the first byte, so that the start-up screen is on it too.
  const TerminalModes modes{.alternate_screen = options.alt_screen,
                            .keys = options.any_key && !prompt_reads_keys,
                            .no_wrap = takers == front_door};
  if (modes.alternate_screen || modes.keys || modes.no_wrap) enter_terminal_modes(modes);
  return console();
}

void enter_keys_after_start(const Options& options) {
  enter_terminal_modes({.alternate_screen = options.alt_screen, .keys = true});
}

// A way out that could not be written leaves the terminal changed: no success.
void close_console(Console& out, const Options& options) {
  out.close();
  if ((options.alt_screen || options.any_key) && !leave_terminal_modes())
    fatal(std::string("cannot write to standard output: ") + std::strerror(errno));
}

// Keys are waited for only where a key can come: on a terminal.
bool reads_keys(const Options& options) {
  return options.any_key && terminal_input_is_tty();
}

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

bool too_small(Geometry geometry) {
  return geometry.rows < smallest_fit.rows || geometry.cols < smallest_fit.cols;
}

enum class RunEnd { steps_done, key, time_up, restart, signal };

// The longest of the forms that fits the width, whole words only.
std::string_view too_small_message(int cols) {
  for (std::string_view form : {"Too small: 20 x 10 at least", "Too small: 20 x 10", "Too small"})
    if (form.size() <= static_cast<std::size_t>(cols)) return form;
  return "";
}

// One line on a clean screen until the window changes (or the program
// continues after a stop, to show it again), a key or an ending signal.
RunEnd wait_for_larger_window(Console& out, Geometry geometry, bool keys) {
  out.write({make_record(carriage::overprint,
                         "\x1b[0m\x1b[2J\x1b[H" + std::string(too_small_message(geometry.cols)))},
            Stay::no);
  out.flush();
  while (!arrived_signal && !window_resized() && !terminal_modes_resumed())
    if (wait_until(monotonic_ns() + ns_per_second, keys)) return RunEnd::key;
  return RunEnd::restart;
}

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

// A window larger than the engine's grid gets the grid's largest size, from
// its top left, frames included.
void fit_to_window(SaverRun& run, const Options& options) {
  WindowSize window = window_size();
  run.geometry = {std::min(window.rows, max_rows), std::min(window.cols, max_cols)};
  if (options.clean_exit && !options.alt_screen) set_clean_exit_row(window.rows);
}

// The saver from its start to its end, started again at each change of the
// window; the first start may show the title screen, the later ones take the
// seed of the first.
RunEnd play(Console& out, const SaverProgram& saver, SaverRun& run, const Options& options,
            std::optional<std::int32_t> seed, ClockSeed clock, std::int64_t& steps_done,
            std::optional<std::int64_t> until_ns = std::nullopt, bool keys_after_start = false) {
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

// The screen the clock savers start on, and the prompted ones without their
// title screen: bright green on black, cleared.
const std::string green_clear_screen = make_record(carriage::overprint, "\x1b[0;1;32;40m\x1b[2J");
// After the title screen, whose colours stay.
const std::string clear_screen = make_record(carriage::overprint, "\x1b[2J");

// The seed of the savers that ask for one: asked on the title screen, or
// without one taken as if it had been answered.
std::optional<std::int32_t> prompted_seed(const SaverProgram& saver, SaverRun& run, Console& out,
                                          std::optional<std::int32_t> seed) {
  if (run.title_screen)
    return seed_prompt(out, run.random, saver.title_number, saver.banner_lines, seed);
  return seed_as_answered(run.random, seed.value_or(0));
}

}  // namespace

std::optional<std::int32_t> saver_start(const SaverProgram& saver, SaverRun& run, Console& out,
                                        std::optional<std::int32_t> seed, ClockSeed clock) {
  std::optional<std::int32_t> number;
  switch (saver.seeding) {
    case Seeding::prompt:
      number = prompted_seed(saver, run, out, seed);
      if (!number) return number;
      out.write({run.title_screen ? clear_screen : green_clear_screen}, Stay::open);
      break;
    case Seeding::clock:
      number = seed.value_or(0);
      if (!seed) clock(*number);
      run.random.seed_with_low_bits(*number);
      out.write({green_clear_screen}, Stay::open);
      break;
    case Seeding::bounce:
      number = prompted_seed(saver, run, out, seed);
      if (number) bounce_start(run.bounce, run.random, out, run.geometry, run.whole_window);
      return number;
  }
  draw_frame(out, saver.params->frame, run.geometry, run.whole_window);
  engine_start(run.engine, *saver.params, run.random, run.geometry, run.whole_window);
  if (saver.start_mark) draw_at(out, run.engine.row, run.engine.col, '\xCE');
  return number;
}

void saver_step(const SaverProgram& saver, SaverRun& run, Console& out) {
  if (saver.seeding == Seeding::bounce)
    bounce_step(run.bounce, out);
  else
    engine_step(run.engine, out);
}

StepPacer::StepPacer(std::int64_t rate, int wakes_per_second, std::int64_t now_ns)
    : rate_(std::clamp<std::int64_t>(rate, 1, max_rate)),
      wake_interval_ns_(ns_per_second / std::max(wakes_per_second, 1)),
      start_ns_(now_ns) {}

std::int64_t StepPacer::take_due(std::int64_t now_ns) {
  auto due_by = [&](std::int64_t at_ns) {
    std::int64_t elapsed = std::max<std::int64_t>(at_ns - start_ns_, 0);
    return 1 + elapsed / ns_per_second * rate_ + elapsed % ns_per_second * rate_ / ns_per_second;
  };
  std::int64_t due_by_now = due_by(now_ns);
  if (due_by_now - taken_ > rate_) {
    start_ns_ = now_ns;
    taken_ = 0;
    due_by_now = due_by(now_ns);
  }
  std::int64_t due = due_by_now - taken_;
  taken_ = due_by_now;
  return due;
}

std::int64_t StepPacer::next_wake(std::int64_t now_ns) const {
  // Step n (from 0) is due n / rate seconds after the start.
  std::int64_t next = taken_;
  std::int64_t due_ns =
      start_ns_ + next / rate_ * ns_per_second + (next % rate_ * ns_per_second + rate_ - 1) / rate_;
  return std::max(due_ns, now_ns + wake_interval_ns_);
}

int run_saver(int argc, char** argv, const SaverProgram& saver, ClockSeed clock) {
  open_closed_standard_streams();
  set_program_name(argv[0]);
  ParsedOptions parsed = parse_options(argc, argv, takers_of(saver));
  if (parsed.action != OptionsAction::run)
    return report(parsed, saver.name, usage_text(program_name(), saver), takers_of(saver));
  const Options& options = parsed.options;

  bool prompt_reads_keys = saver.seeding != Seeding::clock && !options.seed;
  Console& out = open_console(options, prompt_reads_keys, takers_of(saver));
  static SaverRun run;
  std::int64_t steps_done = 0;
  play(out, saver, run, options, options.seed, clock, steps_done, std::nullopt,
       options.any_key && prompt_reads_keys);
  close_console(out, options);
  return 0;
}

namespace {

// A saver at random, another than `not_this` when there is one.
const SaverProgram& pick_saver(Random& random, const SaverProgram* not_this) {
  for (;;) {
    const SaverProgram& pick = saver_programs[int_of(random.draw() * saver_programs.size())];
    if (&pick != not_this) return pick;
  }
}

}  // namespace

int run_front(int argc, char** argv, LockRun lock) {
  open_closed_standard_streams();
  set_program_name(argv[0]);
  ParsedOptions parsed = parse_options(argc, argv, front_door);
  if (parsed.action != OptionsAction::run)
    return report(parsed, "talvenik", front_usage_text(program_name()), front_door);
  if (output_is_dumb_terminal()) fatal("needs a terminal that can move the cursor (TERM is dumb)");
  if (parsed.options.lock) return lock(parsed.options);
  return play_front(parsed.options);
}

int play_front(const Options& options) {
  Random picker;
  picker.seed_with_low_bits(seed_from_clock());
  const SaverProgram* saver = options.saver ? options.saver : &pick_saver(picker, nullptr);
  std::int32_t seed = options.seed.value_or(seed_from_clock());
  // The first is said before the screen is taken, so that it stays on the
  // user's screen; the others are kept for the end where the alternate
  // screen would take them away.
  auto say = [&] {
    if (options.verbose)
      say_note(std::string(program_name()) + ": " + std::string(saver->name) + " --seed " +
               std::to_string(seed));
  };
  say();
  keep_notes_for_the_end();
  Console& out = open_console(options, false, front_door);
  out.set_batching(true);
  static SaverRun run;
  run.title_screen = false;
  run.whole_window = true;
  std::int64_t steps_done = 0;
  for (;;) {
    std::optional<std::int64_t> until;
    if (options.cycle_seconds) until = monotonic_ns() + *options.cycle_seconds * ns_per_second;
    if (play(out, *saver, run, options, seed, nullptr, steps_done, until) != RunEnd::time_up) break;
    saver = &pick_saver(picker, saver);
    if (!options.seed) seed = seed_from_clock();
    say();
  }
  close_console(out, options);
  return 0;
}

}  // namespace talvenik
