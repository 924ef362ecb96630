#include "savers/program.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "console/clean_exit.hpp"
#include "console/clock.hpp"
#include "console/output.hpp"
#include "console/sys.hpp"
#include "savers/options.hpp"
#include "savers/seed_prompt.hpp"

namespace talvenik {

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;

// --help, --version and usage errors; nothing has reached the console yet.
int report(const ParsedOptions& parsed, std::string_view name, std::string_view summary) {
  std::string usage = usage_text(program_name(), summary);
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
    case OptionsAction::usage_error:
      err = std::string(program_name()) + ": " + parsed.error + "\n" + usage;
      status = 2;
      break;
    case OptionsAction::run:
      break;
  }
  write_all(standard_error, err);
  if (!write_all(standard_output, out))
    fatal(std::string("cannot write to standard output: ") + std::strerror(errno));
  return status;
}

}  // namespace

void saver_start(const SaverProgram& saver, SaverRun& run, std::optional<std::int32_t> seed,
                 ClockSeed clock) {
  switch (saver.seeding) {
    case Seeding::prompt:
      seed_prompt(run.random, saver.title_number, saver.banner_lines, seed);
      console_write({make_record(carriage::overprint, "\x1b[2J")}, Stay::open);
      break;
    case Seeding::clock: {
      std::int32_t number = 0;
      if (seed)
        number = *seed;
      else
        clock(number);
      run.random.seed_with_low_bits(number);
      console_write({make_record(carriage::overprint, "\x1b[0;1;32;40m\x1b[2J")}, Stay::open);
      break;
    }
    case Seeding::bounce:
      seed_prompt(run.random, saver.title_number, {}, seed);
      bounce_start(run.bounce, run.random, run.geometry);
      return;
  }
  draw_frame(saver.params->frame, run.geometry);
  engine_start(run.engine, *saver.params, run.random, run.geometry);
  if (saver.start_mark) draw_at(run.engine.row, run.engine.col, '\xCE');
}

void saver_step(const SaverProgram& saver, SaverRun& run) {
  if (saver.seeding == Seeding::bounce)
    bounce_step(run.bounce);
  else
    engine_step(run.engine);
}

int run_saver(int argc, char** argv, const SaverProgram& saver, ClockSeed clock) {
  set_program_name(argv[0]);
  ParsedOptions parsed = parse_options(argc, argv);
  if (parsed.action != OptionsAction::run) return report(parsed, saver.name, saver.summary);
  const Options& options = parsed.options;

  terminal_init(options.encoding);
  console_init();
  if (options.clean_exit) install_clean_exit();
  static SaverRun run;
  saver_start(saver, run, options.seed, clock);

  std::optional<Pacer> pacer;
  if (options.rate) pacer.emplace(*options.rate);
  for (std::int64_t done = 0; !options.steps || done < *options.steps; ++done) {
    if (pacer) pacer->wait_for_next();
    saver_step(saver, run);
  }
  console_close();
  return 0;
}

}  // namespace talvenik
