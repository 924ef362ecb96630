#include "front/front_door.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/output/clock.hpp"
#include "console/output/end_notes.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/standard_streams.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"
#include "console/terminfo/color_depth.hpp"
#include "front/front_screen.hpp"
#include "front/steering.hpp"
#include "savers/run_loop.hpp"
#include "savers/session.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

// A saver at random among those to choose from, another than `not_this`
// when there is one.
const SaverProgram& pick_saver(Random& random, std::span<const SaverProgram* const> among,
                               const SaverProgram* not_this) {
  for (;;) {
    const SaverProgram& pick = *among[int_of(random.draw() * among.size())];
    if (&pick != not_this || among.size() == 1) return pick;
  }
}

struct TerminalSink final : ByteSink {
  void put(std::string_view bytes) override { terminal_write(bytes); }
};
TerminalSink terminal_sink;

// The screen the front door draws through where a box can show: the
// saver's bytes, and the boxes over them. Too large for the stack, and made
// only where it is used.
FrontScreen& front_screen() {
  static FrontScreen screen(terminal_sink);
  return screen;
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
  std::vector<const SaverProgram*> among = options.savers;
  if (among.empty())
    for (const SaverProgram& saver : saver_programs) among.push_back(&saver);
  Random picker;
  picker.seed_with_low_bits(seed_from_clock());
  const SaverProgram* saver = options.saver ? options.saver : &pick_saver(picker, among, nullptr);
  std::int32_t seed = options.seed.value_or(seed_from_clock());
  const bool colors = options.color.value_or(environment_wants_color());
  // The terminal's depth is looked up only where a theme can be shown.
  const bool themed = colors && (options.theme != &themes[0] || options.keys);
  const ColorDepth depth = themed ? terminal_color_depth() : ColorDepth::basic;
  // Through the front screen only where a box can show: else the saver's
  // bytes go to the terminal as they are, at no cost.
  const bool boxes = options.keys || options.clock.value_or(ClockShown::none) != ClockShown::none ||
                     !options.message.empty() || !options.lock_line.empty();
  FrontScreen* screen = boxes ? &front_screen() : nullptr;
  FrontSteering steering(options, screen, depth);
  // The first is said before the screen is taken, so that it stays on the
  // user's screen; the others are kept for the end where the alternate
  // screen would take them away.
  steering.showing(*saver, seed);
  keep_notes_for_the_end();
  open_session(options, false, front_door);
  if (themed) terminal_map_colors(options.theme->palette, depth);
  Console out(screen ? static_cast<ByteSink&>(*screen) : terminal_sink, terminal_shared_state());
  out.set_batching(true);
  static SaverRun run;
  run.title_screen = false;
  run.whole_window = true;
  std::int64_t steps_done = 0;
  for (;;) {
    std::optional<std::int64_t> until;
    if (options.cycle_seconds) until = monotonic_ns() + *options.cycle_seconds * ns_per_second;
    const RunEnd end =
        play(out, *saver, run, options, seed, nullptr, steps_done, until, false, &steering);
    if (end != RunEnd::time_up && end != RunEnd::another) break;
    // With a NAME, --cycle and "s" keep the saver and take a new seed; a
    // new saver keeps the seed --seed gives.
    const Asked asked = steering.take_asked();
    const SaverProgram* last = saver;
    if (asked == Asked::another_saver || (asked == Asked::nothing && !options.saver))
      saver = &pick_saver(picker, among, saver);
    if (saver == last || !options.seed) seed = seed_from_clock();
    steering.showing(*saver, seed);
  }
  close_session(out, options);
  return 0;
}

}  // namespace talvenik
