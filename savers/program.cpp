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

// `start` once, then `step` until the count is reached (for ever without
// one), at most at the rate asked.
template <typename Start, typename Step>
int run(int argc, char** argv, std::string_view name, std::string_view summary, Start start,
        Step step) {
  set_program_name(argv[0]);
  ParsedOptions parsed = parse_options(argc, argv);
  if (parsed.action != OptionsAction::run) return report(parsed, name, summary);
  const Options& options = parsed.options;

  terminal_init(options.encoding);
  console_init();
  if (options.clean_exit) install_clean_exit();
  start(options.seed);

  std::optional<Pacer> pacer;
  if (options.rate) pacer.emplace(*options.rate);
  for (std::int64_t done = 0; !options.steps || done < *options.steps; ++done) {
    if (pacer) pacer->wait_for_next();
    step();
  }
  console_close();
  return 0;
}

constexpr std::string_view clear_screen = "+\x1b[2J";
constexpr std::string_view green_clear_screen = "+\x1b[0;1;32;40m\x1b[2J";
constexpr char start_mark = '\xCE';

}  // namespace

void prompted_saver_start(const PromptedSaver& saver, EngineState& engine, Random& random,
                          std::optional<std::int32_t> seed) {
  seed_prompt(random, saver.title_number, saver.banner_lines, seed);
  console_write({clear_screen}, true);
  draw_frame(saver.params.frame);
  engine_start(engine, saver.params, random);
  if (saver.start_mark) draw_at(engine.row, engine.col, start_mark);
}

void clock_saver_start(const ClockSaver& saver, EngineState& engine, Random& random,
                       std::optional<std::int32_t> seed) {
  std::int32_t number = 0;
  if (seed)
    number = *seed;
  else
    saver.clock_seed(number);
  random.seed_with_low_bits(number);
  console_write({green_clear_screen}, true);
  draw_frame(saver.params.frame);
  engine_start(engine, saver.params, random);
}

void bounce_saver_start(const BounceSaver& saver, BounceState& bounce, Random& random,
                        std::optional<std::int32_t> seed) {
  seed_prompt(random, saver.title_number, {}, seed);
  bounce_start(bounce, random);
}

int run_prompted_saver(int argc, char** argv, const PromptedSaver& saver) {
  static EngineState engine;
  static Random random;
  return run(
      argc, argv, saver.name, saver.summary,
      [&](std::optional<std::int32_t> seed) { prompted_saver_start(saver, engine, random, seed); },
      [] { engine_step(engine); });
}

int run_clock_saver(int argc, char** argv, const ClockSaver& saver) {
  static EngineState engine;
  static Random random;
  return run(
      argc, argv, saver.name, saver.summary,
      [&](std::optional<std::int32_t> seed) { clock_saver_start(saver, engine, random, seed); },
      [] { engine_step(engine); });
}

int run_bounce_saver(int argc, char** argv, const BounceSaver& saver) {
  static BounceState bounce;
  static Random random;
  return run(
      argc, argv, saver.name, saver.summary,
      [&](std::optional<std::int32_t> seed) { bounce_saver_start(saver, bounce, random, seed); },
      [] { bounce_step(bounce); });
}

}  // namespace talvenik
