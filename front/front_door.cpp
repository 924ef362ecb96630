#include "front/front_door.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "console/output/clock.hpp"
#include "console/output/end_notes.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/standard_streams.hpp"
#include "console/output/sys.hpp"
#include "savers/run_loop.hpp"
#include "savers/session.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_name.hpp"

namespace talvenik {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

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
    return report_options(parsed, "talvenik", front_usage_text(program_name()), front_door);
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
  Console& out = open_session(options, false, front_door);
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
  close_session(out, options);
  return 0;
}

}  // namespace talvenik
