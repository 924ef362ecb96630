/*
 * Runs one saver from command line to exit status; any action other than a run is answered and
 * returned before a session opens.
 */
#include "savers/program.hpp"

#include "console/output/standard_streams.hpp"
#include "savers/options.hpp"
#include "savers/run_loop.hpp"
#include "savers/session.hpp"
#include "talvenik/program_name.hpp"

namespace talvenik {

int run_saver(int argc, char** argv, const SaverProgram& saver, ClockSeed clock) {
  open_closed_standard_streams();
  set_program_name(argv[0]);
  ParsedOptions parsed = parse_options(argc, argv, takers_of(saver));
  if (parsed.action != OptionsAction::run)
    return report_options(parsed, saver.name, usage_text(program_name(), saver), takers_of(saver));
  const Options& options = parsed.options;

  // A prompted saver without --seed reads its answer as a line, so with any_key the raw key
  // reading waits: open_session leaves it off and play turns it on after the start.
  bool prompt_reads_keys = saver.seeding != Seeding::clock && !options.seed;
  Console& out = open_session(options, prompt_reads_keys, takers_of(saver));
  static SaverRun run;
  std::int64_t steps_done = 0;
  play(out, saver, run, options, options.seed, clock, steps_done, std::nullopt,
       options.any_key && prompt_reads_keys);
  close_session(out, options);
  return 0;
}

}  // namespace talvenik
