#include "savers/options.hpp"

#include <getopt.h>
#include <limits>
#include <span>
#include <vector>

#include "console/output/parse_int.hpp"
#include "talvenik/version.hpp"

namespace talvenik {

namespace {

enum OptionCode {
  help = 256,
  version,
  cp437,
  charset,
  color,
  steps,
  rate,
  seed,
  clean_exit,
  alt_screen,
  any_key,
  fit,
  cycle,
  list,
  verbose,
  lock,
};

constexpr option saver_options[] = {
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {"cp437", no_argument, nullptr, cp437},
    {"charset", required_argument, nullptr, charset},
    {"color", required_argument, nullptr, color},
    {"steps", required_argument, nullptr, steps},
    {"rate", required_argument, nullptr, rate},
    {"seed", required_argument, nullptr, seed},
    {"clean-exit", no_argument, nullptr, clean_exit},
    {"alt-screen", no_argument, nullptr, alt_screen},
    {"any-key", no_argument, nullptr, any_key},
    {"fit", no_argument, nullptr, fit},
};

constexpr option front_only_options[] = {
    {"cycle", required_argument, nullptr, cycle},
    {"list", no_argument, nullptr, list},
    {"verbose", no_argument, nullptr, verbose},
    {"lock", no_argument, nullptr, lock},
};

// The table getopt_long reads, closed by a null entry.
std::vector<option> long_options(Command command) {
  std::vector<option> table(std::begin(saver_options), std::end(saver_options));
  if (command == Command::front)
    table.insert(table.end(), std::begin(front_only_options), std::end(front_only_options));
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

std::string option_name(std::span<const option> table, int code) {
  for (const option& o : table)
    if (o.name && o.val == code) return std::string("--") + o.name;
  return std::string("-") + static_cast<char>(code);
}

// The options that take a number: its range and where it goes.
struct NumberOption {
  int code;
  std::int64_t low, high;
  std::string_view wanted;
  void (*store)(Options& options, std::int64_t value);
};

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr NumberOption number_options[] = {
    {steps, 0, int64_max, "a whole number, 0 or more",
     [](Options& o, std::int64_t value) { o.steps = value; }},
    {rate, 1, int64_max, "a whole number, 1 or more",
     [](Options& o, std::int64_t value) { o.rate = value; }},
    {seed, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
     "a whole number from -2147483648 to 2147483647",
     [](Options& o, std::int64_t value) { o.seed = static_cast<std::int32_t>(value); }},
    {cycle, 1, 1'000'000'000, "a whole number of seconds, 1 or more",
     [](Options& o, std::int64_t value) { o.cycle_seconds = value; }},
};

const NumberOption* number_option(int code) {
  for (const NumberOption& n : number_options)
    if (n.code == code) return &n;
  return nullptr;
}

// The options that take a word: the words, and what each sets.
struct WordChoice {
  std::string_view word;
  void (*store)(Options& options);
};

constexpr WordChoice charset_words[] = {
    {"auto", [](Options& o) { o.encoding.reset(); }},
    {"utf8", [](Options& o) { o.encoding = Encoding::utf8; }},
    {"cp437", [](Options& o) { o.encoding = Encoding::cp437; }},
    {"ascii", [](Options& o) { o.encoding = Encoding::ascii; }},
};

constexpr WordChoice color_words[] = {
    {"auto", [](Options& o) { o.colour.reset(); }},
    {"always", [](Options& o) { o.colour = true; }},
    {"never", [](Options& o) { o.colour = false; }},
};

// Stores the word's choice; false when it is none of them.
bool store_word(std::span<const WordChoice> words, std::string_view given, Options& options) {
  for (const WordChoice& w : words) {
    if (w.word != given) continue;
    w.store(options);
    return true;
  }
  return false;
}

std::string words_of(std::span<const WordChoice> words) {
  std::string out;
  for (const WordChoice& w : words) out += (out.empty() ? "" : ", ") + std::string(w.word);
  return out;
}

std::string saver_names() {
  std::string out;
  for (const SaverProgram& p : saver_programs)
    out += (out.empty() ? "" : ", ") + std::string(p.name);
  return out;
}

// getopt_long takes a unique prefix of a name; say when one is not unique.
std::string unknown_long_option(std::span<const option> table, std::string_view given) {
  if (!given.starts_with("--")) return "unknown option '" + std::string(given) + "'";
  std::string_view prefix = given.substr(2, given.find('=') - 2);
  std::string matches;
  for (const option& o : table)
    if (o.name && std::string_view(o.name).starts_with(prefix))
      matches += (matches.empty() ? "" : ", ") + std::string("--") + o.name;
  if (matches.find(',') != std::string::npos)
    return "ambiguous option '" + std::string(given) + "' (" + matches + ")";
  return "unknown option '" + std::string(given) + "'";
}

}  // namespace

Options front_defaults() {
  Options options;
  options.encoding.reset();
  options.colour.reset();
  options.rate = front_rate;
  options.alt_screen = true;
  options.any_key = true;
  options.fit = true;
  return options;
}

ParsedOptions parse_options(int argc, char** argv, Command command) {
  ParsedOptions parsed;
  if (command == Command::front) parsed.options = front_defaults();
  const std::vector<option> table = long_options(command);
  auto fail = [&](std::string what) {
    parsed.action = OptionsAction::usage_error;
    parsed.error = std::move(what);
    return parsed;
  };
  optind = 0;  // start afresh, also when called again
  opterr = 0;  // the messages are ours
  bool asked_help = false, asked_version = false, asked_list = false;
  std::string run_ender;  // an option that ends a run another way than --lock does
  for (int code; (code = getopt_long(argc, argv, ":hV", table.data(), nullptr)) != -1;) {
    switch (code) {
      case 'h':
      case help:
        asked_help = true;
        break;
      case 'V':
      case version:
        asked_version = true;
        break;
      case list:
        asked_list = true;
        break;
      case cp437:
        parsed.options.encoding = Encoding::cp437;
        break;
      case clean_exit:
        parsed.options.clean_exit = true;
        break;
      case alt_screen:
        parsed.options.alt_screen = true;
        break;
      case any_key:
        parsed.options.any_key = true;
        run_ender = "--any-key";
        break;
      case fit:
        parsed.options.fit = true;
        break;
      case verbose:
        parsed.options.verbose = true;
        break;
      case lock:
        parsed.options.lock = true;
        break;
      case charset:
      case color: {
        std::span<const WordChoice> words = color_words;
        if (code == charset) words = charset_words;
        if (!store_word(words, optarg, parsed.options))
          return fail("bad value '" + std::string(optarg) + "' for " + option_name(table, code) +
                      " (one of " + words_of(words) + ")");
        break;
      }
      case steps:
      case rate:
      case seed:
      case cycle: {
        const NumberOption& rule = *number_option(code);
        // The whole text and nothing else: no blanks, no "+".
        std::optional<std::int64_t> value = parse_int(optarg, {.min = rule.low, .max = rule.high});
        if (!value)
          return fail("bad value '" + std::string(optarg) + "' for " + option_name(table, code) +
                      " (" + std::string(rule.wanted) + ")");
        rule.store(parsed.options, *value);
        if (code == steps) run_ender = "--steps";
        break;
      }
      case ':':
        return fail("option '" + option_name(table, optopt) + "' needs a value");
      default:
        if (optopt >= help)
          return fail("option '" + option_name(table, optopt) + "' takes no value");
        if (optopt != 0) return fail("unknown option '" + option_name(table, optopt) + "'");
        return fail(unknown_long_option(table, argv[optind - 1]));
    }
  }
  if (command == Command::front && optind < argc) {
    parsed.options.saver = find_saver(argv[optind]);
    if (!parsed.options.saver)
      return fail("no saver named '" + std::string(argv[optind]) + "' (one of " + saver_names() +
                  ")");
    ++optind;
  }
  if (optind < argc) return fail("unexpected argument '" + std::string(argv[optind]) + "'");
  if (parsed.options.lock && !run_ender.empty())
    return fail("--lock ends only with the password: it cannot go with " + run_ender);
  if (asked_help)
    parsed.action = OptionsAction::help;
  else if (asked_version)
    parsed.action = OptionsAction::version;
  else if (asked_list)
    parsed.action = OptionsAction::list;
  return parsed;
}

namespace {

constexpr std::string_view help_and_version =
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n";

constexpr std::string_view charset_and_color =
    "      --cp437          the same as --charset=cp437\n"
    "      --charset=SET    auto, utf8, cp437 or ascii: the bytes of the glyphs;\n"
    "                       auto is UTF-8 when the locale's character set is, else\n"
    "                       ASCII look-alikes (+ - | for the box pieces)\n"
    "      --color=WHEN     auto, always or never; never writes the glyphs alone, and\n"
    "                       auto does so when NO_COLOR is set or TERM is dumb\n";

constexpr std::string_view steps_help = "      --steps N        end after N steps, with status 0\n";

constexpr std::string_view terminal_help =
    "      --alt-screen     draw on the terminal's alternate screen, cursor hidden;\n"
    "                       the screen, cursor and colours come back at the end\n"
    "      --any-key        any key (or a mouse click) ends the program with status 0;\n"
    "                       keys are not echoed\n"
    "      --fit            the walk covers the whole window (20 x 10 at least), and\n"
    "                       starts again when the window is resized\n"
    "      --clean-exit     at the end (after --steps, on an error, Ctrl-C, SIGTERM or\n"
    "                       SIGHUP) reset the colours and leave the cursor on a fresh\n"
    "                       line at the bottom of the screen\n";

}  // namespace

std::string usage_text(std::string_view program, const SaverProgram& saver) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n";
  text += std::string(saver.summary) + "\n";
  text += "Runs until Ctrl-C (or a key, with --any-key).\n\n";
  text += help_and_version;
  text += charset_and_color;
  text += "                       (default: --charset=utf8 --color=always)\n";
  text += steps_help;
  text +=
      "      --rate N         at most N steps a second (default: as fast as the terminal\n"
      "                       takes)\n";
  if (saver.seeding == Seeding::clock)
    text += "      --seed N         use N as the seed in place of the time of day\n";
  else
    text +=
        "      --seed N         use N as the seed, as if typed at the prompt; the keyboard\n"
        "                       is not read\n";
  text += terminal_help;
  if (saver.seeding != Seeding::clock)
    text += "\nAt the prompt, an empty answer (or 0) takes the seed 94114.\n";
  return text;
}

std::string front_usage_text(std::string_view program) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]... [NAME]\n";
  text +=
      "Runs the screen saver NAME, or one of the six at random (see --list), until a\n"
      "key is pressed.\n\n";
  text += help_and_version;
  text +=
      "      --list           list the savers and exit\n"
      "      --cycle SECONDS  every SECONDS, the next saver at random, on a clean screen\n"
      "      --verbose        say on standard error which saver runs, with which seed\n"
      "      --lock           keep the terminal locked until the user's password is\n"
      "                       given; not with --steps or --any-key\n";
  text += charset_and_color;
  text += steps_help;
  text +=
      "      --rate N         at most N steps a second (default: " + std::to_string(front_rate) +
      ", about a colour\n"
      "                       change a second)\n"
      "      --seed N         use N as the seed (default: one from the clock)\n";
  text += terminal_help;
  text += "\nDefaults: --alt-screen --any-key --fit --charset=auto --color=auto --rate " +
          std::to_string(front_rate) + ".\n";
  return text;
}

std::string version_text(std::string_view program) {
  return std::string(program) + " (talvenik) " + std::string(talvenik_version) + "\n";
}

std::string list_text() {
  std::string text;
  for (const SaverProgram& p : saver_programs)
    text +=
        std::string(p.name) + std::string(11 - p.name.size(), ' ') + std::string(p.summary) + "\n";
  return text;
}

}  // namespace talvenik
