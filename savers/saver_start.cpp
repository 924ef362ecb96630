#include "savers/saver_start.hpp"

#include <string>

#include "console/output/escape_sequences.hpp"
#include "savers/seed_prompt.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

// The screen the clock savers start on, and the prompted ones without their
// title screen: bright green on black, cleared.
const std::string green_clear_screen =
    make_record(carriage::overprint, escape::sgr("0;1;32;40") + std::string(escape::clear_screen));
// After the title screen, whose colours stay.
const std::string clear_screen = make_record(carriage::overprint, escape::clear_screen);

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

}  // namespace talvenik
