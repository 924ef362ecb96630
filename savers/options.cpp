#include "savers/options.hpp"

#include <getopt.h>
#include <limits>

#include "console/parse_int.hpp"
#include "talvenik/version.hpp"

namespace talvenik {

namespace {

enum OptionCode { help = 256, version, cp437, steps, rate, seed, clean_exit };

constexpr option long_options[] = {
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {"cp437", no_argument, nullptr, cp437},
    {"steps", required_argument, nullptr, steps},
    {"rate", required_argument, nullptr, rate},
    {"seed", required_argument, nullptr, seed},
    {"clean-exit", no_argument, nullptr, clean_exit},
    {nullptr, 0, nullptr, 0},
};

std::string option_name(int code) {
  for (const option& o : long_options)
    if (o.val == code) return std::string("--") + o.name;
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
};

const NumberOption* number_option(int code) {
  for (const NumberOption& n : number_options)
    if (n.code == code) return &n;
  return nullptr;
}

// getopt_long takes a unique prefix of a name; say when one is not unique.
std::string unknown_long_option(std::string_view given) {
  if (!given.starts_with("--")) return "unknown option '" + std::string(given) + "'";
  std::string_view prefix = given.substr(2, given.find('=') - 2);
  std::string matches;
  for (const option& o : long_options)
    if (o.name && std::string_view(o.name).starts_with(prefix))
      matches += (matches.empty() ? "" : ", ") + std::string("--") + o.name;
  if (matches.find(',') != std::string::npos)
    return "ambiguous option '" + std::string(given) + "' (" + matches + ")";
  return "unknown option '" + std::string(given) + "'";
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  auto fail = [&](std::string what) {
    parsed.action = OptionsAction::usage_error;
    parsed.error = std::move(what);
    return parsed;
  };
  optind = 0;  // start afresh, also when called again
  opterr = 0;  // the messages are ours
  bool asked_help = false, asked_version = false;
  for (int code; (code = getopt_long(argc, argv, ":", long_options, nullptr)) != -1;) {
    switch (code) {
      case help:
        asked_help = true;
        break;
      case version:
        asked_version = true;
        break;
      case cp437:
        parsed.options.encoding = Encoding::cp437;
        break;
      case clean_exit:
        parsed.options.clean_exit = true;
        break;
      case steps:
      case rate:
      case seed: {
        const NumberOption& rule = *number_option(code);
        // The whole text and nothing else: no blanks, no "+".
        std::optional<std::int64_t> value = parse_int(optarg, {.min = rule.low, .max = rule.high});
        if (!value)
          return fail("bad value '" + std::string(optarg) + "' for " + option_name(code) + " (" +
                      std::string(rule.wanted) + ")");
        rule.store(parsed.options, *value);
        break;
      }
      case ':':
        return fail("option '" + option_name(optopt) + "' needs a value");
      default:
        if (optopt >= help) return fail("option '" + option_name(optopt) + "' takes no value");
        if (optopt != 0) return fail("unknown option '" + option_name(optopt) + "'");
        return fail(unknown_long_option(argv[optind - 1]));
    }
  }
  if (optind < argc) return fail("unexpected argument '" + std::string(argv[optind]) + "'");
  if (asked_help)
    parsed.action = OptionsAction::help;
  else if (asked_version)
    parsed.action = OptionsAction::version;
  return parsed;
}

std::string usage_text(std::string_view program, std::string_view summary) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n";
  text += std::string(summary) + "\n";
  text +=
      "Runs until Ctrl-C.\n"
      "\n"
      "      --help         show this help and exit\n"
      "      --version      show the version and exit\n"
      "      --cp437        write code page 437 bytes unchanged (default: UTF-8)\n"
      "      --steps N      end after N steps, with status 0\n"
      "      --rate N       at most N steps a second (default: as fast as the terminal takes)\n"
      "      --seed N       use N as the seed, as if typed at the prompt (or in place\n"
      "                     of the time of day); the keyboard is not read\n"
      "      --clean-exit   on Ctrl-C, SIGTERM or SIGHUP, reset the colours and leave the\n"
      "                     cursor on a fresh line at the bottom of the screen\n";
  return text;
}

std::string version_text(std::string_view program) {
  return std::string(program) + " (talvenik) " + std::string(talvenik_version) + "\n";
}

}  // namespace talvenik
