// The command line: the options of the savers' own programs and of the
// front door, in one table. Each row gives an option's name, its value,
// which programs take it, its --help lines, its manual page entry and what
// it sets; the getopt table, --help, the shell completions and the OPTIONS
// sections of the manual pages are all made from it (completions and pages
// by tools/lists at build time).
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "savers/engine/programs.hpp"
#include "savers/themes.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

// Which programs take an option: a saver by its seeding, or the front door.
enum Takers : unsigned {
  typed_savers = 1,  // the savers that ask for their seed
  clock_savers = 2,
  front_door = 4,
  all_savers = typed_savers | clock_savers,
  every_program = all_savers | front_door,
};
Takers takers_of(const SaverProgram& saver);

// The most wake-ups a second of a paced run: the savers' own programs', and the
// top of --fps.
constexpr int most_frames_per_second = 60;
constexpr std::int64_t longest_cycle_seconds = 1'000'000'000;

// The time in a corner of the picture.
enum class ClockShown { none, minutes, seconds };

struct Options {
  std::optional<Encoding> encoding = Encoding::utf8;  // nullopt: from the locale
  std::optional<bool> color = true;                   // nullopt: from NO_COLOR and TERM
  std::optional<std::int64_t> steps;                  // end after this many steps
  std::optional<std::int64_t> rate;                   // at most this many steps a second
  std::optional<std::int32_t> seed;                   // in place of the prompt or the clock
  bool clean_exit = false;
  bool alt_screen = false;
  bool any_key = false;
  bool fit = false;
  int frames_per_second = most_frames_per_second;  // wake-ups a second at most, when paced
  // The front door's own.
  std::optional<std::int64_t> cycle_seconds;  // the next saver after this long
  bool verbose = false;
  bool lock = false;                        // locked until the user's password is given
  const SaverProgram* saver = nullptr;      // the one named; null: one at random
  std::vector<const SaverProgram*> savers;  // the random choice; empty: the whole roster
  const Theme* theme = &themes[0];
  bool keys = false;                // keys steer the run (and any_key is off)
  std::optional<ClockShown> clock;  // nullopt: the run's own (none; the time with --lock)
  std::string message;              // in a corner of the picture, as given
  std::string lock_line;            // the lock's own words there, for its picture

  bool operator==(const Options&) const = default;
};

// The front door's defaults: paced so that a colour change comes about once
// a second at the roster's colour periods.
constexpr std::int64_t front_rate = 500;
// Fewer wake-ups cost the terminal less; each frame carries more steps.
constexpr int front_frames_per_second = 24;
// A VTE terminal draws its whole window at every frame, each box and block
// glyph by hand: there fewer frames keep its cost to a peer's.
constexpr int vte_frames_per_second = 10;
Options front_defaults();

enum class OptionsAction { run, help, version, list, list_themes, usage_error };

struct OptionRow;

struct ParsedOptions {
  OptionsAction action = OptionsAction::run;
  Options options;
  std::string error;  // what is wrong, for usage_error
  bool asked_help = false, asked_version = false, asked_list = false, asked_themes = false;
  const OptionRow* refused_by_lock = nullptr;  // the first option given that --lock refuses
};

// A value that is one of a few words.
struct WordChoice {
  std::string_view word;
  void (*store)(Options& options);
};

// A value that is a whole number from low to high.
struct NumberRule {
  std::int64_t low = 0, high = 0;
  std::string_view wanted;  // for the message about a bad value
  void (*store)(Options& options, std::int64_t value) = nullptr;
};

// A value of a form of its own: takes it, or says what is wrong with it
// (the words of the message's parentheses).
using TakeText = std::string (*)(Options& options, std::string_view value);

struct OptionRow {
  std::string_view name = {};      // without the leading "--"
  char letter = 0;                 // the one-letter form ("-h"), or none
  std::string_view argument = {};  // the value's name in --help ("N"); empty: it takes none
  unsigned takers = every_program;
  std::string_view help = {};    // the --help lines beside the option; the completions'
                                 // description is the text up to its first ';'
  std::string_view manual = {};  // the manual page's entry (scdoc)
  // What it sets: one of the last three, by the value it takes; `set`
  // alone for an option without a value, and `set` for none where the
  // value may be left out.
  void (*set)(ParsedOptions& parsed) = nullptr;
  bool optional_value = false;  // only as --name=VALUE
  std::span<const WordChoice> words = {};
  NumberRule number = {};
  TakeText take = nullptr;
  // Why --lock refuses it ("--lock ends only with the password"); empty:
  // it goes with --lock.
  std::string_view lock_refusal = {};
};

inline constexpr WordChoice charset_words[] = {
    {"auto", [](Options& o) { o.encoding.reset(); }},
    {"utf8", [](Options& o) { o.encoding = Encoding::utf8; }},
    {"cp437", [](Options& o) { o.encoding = Encoding::cp437; }},
    {"ascii", [](Options& o) { o.encoding = Encoding::ascii; }},
};

inline constexpr WordChoice color_words[] = {
    {"auto", [](Options& o) { o.color.reset(); }},
    {"always", [](Options& o) { o.color = true; }},
    {"never", [](Options& o) { o.color = false; }},
};

// The themes' names, each storing its row of the theme table.
template <std::size_t... row>
constexpr std::array<WordChoice, sizeof...(row)> theme_choices(std::index_sequence<row...>) {
  return {WordChoice{themes[row].name, [](Options& o) { o.theme = &themes[row]; }}...};
}
inline constexpr auto theme_words = theme_choices(std::make_index_sequence<std::size(themes)>());

inline constexpr WordChoice clock_words[] = {
    {"minutes", [](Options& o) { o.clock = ClockShown::minutes; }},
    {"seconds", [](Options& o) { o.clock = ClockShown::seconds; }},
};

std::string take_savers(Options& options, std::string_view list);
std::string take_message(Options& options, std::string_view text);

inline constexpr std::string_view lock_ends_only_with_the_password =
    "--lock ends only with the password";

inline constexpr NumberRule rate_rule = {1, std::numeric_limits<std::int64_t>::max(),
                                         "a whole number, 1 or more",
                                         [](Options& o, std::int64_t value) { o.rate = value; }};
inline constexpr NumberRule seed_rule = {
    std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
    "a whole number from -2147483648 to 2147483647",
    [](Options& o, std::int64_t value) { o.seed = static_cast<std::int32_t>(value); }};

// The name of the option that turns the front door into a lock.
inline constexpr std::string_view lock_option = "lock";

// In --help order. An option whose text differs between programs has a row
// for each, with takers that do not overlap.
inline constexpr OptionRow option_table[] = {
    {.name = "help",
     .letter = 'h',
     .help = "show this help and exit",
     .manual = "Show the usage on standard output and exit with status 0.",
     .set = [](ParsedOptions& p) { p.asked_help = true; }},
    {.name = "version",
     .letter = 'V',
     .help = "show the version and exit",
     .manual = "Show the program's name and version and exit with status 0.",
     .set = [](ParsedOptions& p) { p.asked_version = true; }},
    {.name = "list",
     .letter = 'l',
     .takers = front_door,
     .help = "list the savers and the themes and exit",
     .manual = "List the savers and the themes, one line each, and exit with status 0.",
     .set = [](ParsedOptions& p) { p.asked_list = true; }},
    {.name = "list-themes",
     .takers = front_door,
     .help = "list the themes and exit",
     .manual = "List the themes, one line each, and exit with status 0.",
     .set = [](ParsedOptions& p) { p.asked_themes = true; }},
    {.name = "cycle",
     .letter = 'c',
     .argument = "SECONDS",
     .takers = front_door,
     .help = "every SECONDS, the next saver at random (the same saver\n"
             "with a new seed when NAME is given), on a clean screen",
     .manual = "Every _SECONDS_, the next saver at random, on a clean screen; with a _NAME_, the\n"
               "same saver with a new seed. _SECONDS_ is a whole number from 1 to 1000000000.",
     .number = {1, longest_cycle_seconds, "a whole number of seconds from 1 to 1000000000",
                [](Options& o, std::int64_t value) { o.cycle_seconds = value; }}},
    {.name = "savers",
     .argument = "LIST",
     .takers = front_door,
     .help = "choose at random only among the savers of LIST, names\n"
             "with commas between them; not with NAME",
     .manual = "Choose the saver at random, at the start and at each *--cycle*, only among\n"
               "those of _LIST_: their names with commas between them, as *--list* gives\n"
               "them. A _NAME_ cannot go with it.",
     .take = take_savers},
    {.name = "verbose",
     .letter = 'v',
     .takers = front_door,
     .help = "say on standard error which saver runs, with which seed,\n"
             "and each change the keys make",
     .manual = "Say on standard error which saver runs, with which seed, as\n"
               "*talvenik: saver4 --seed 1234*, with the theme when it is not the default; and\n"
               "again at each change that *--keys* makes, with the rate once a key changed it,\n"
               "so that a picture can be had again.",
     .set = [](ParsedOptions& p) { p.options.verbose = true; }},
    {.name = lock_option,
     .letter = 'L',
     .takers = front_door,
     .help = "keep the terminal locked until the user's password is\n"
             "given; not with --steps, --keys, --no-alt-screen or\n"
             "--no-fit",
     .manual = "Keep the terminal locked until the user's password is given; see *LOCKING*.\n"
               "It takes the options that choose the picture and refuses, with status 2,\n"
               "*--steps* and *--keys*, which would end it another way, and *--no-alt-screen*\n"
               "and *--no-fit*: it draws on the alternate screen, in the whole window.",
     .set = [](ParsedOptions& p) { p.options.lock = true; }},
    {.name = "keys",
     .takers = front_door,
     .help = "keys steer the run in place of ending it: Space pauses,\n"
             "n another saver, s another seed, + and - the rate, t the\n"
             "next theme, ? these keys; q or Esc ends it",
     .manual = "Keys steer the run in place of ending it: Space pauses and goes on, *n* shows\n"
               "another saver at random, *s* the same saver with a new seed, *+* and *-*\n"
               "double and halve the rate, *t* takes the next theme and *?* shows the keys\n"
               "over the picture (until the next key); *q* and Esc end it with status 0, and\n"
               "Ctrl-C as it always does. Other keys do nothing.",
     .set =
         [](ParsedOptions& p) {
           p.options.keys = true;
           p.options.any_key = false;
         },
     .lock_refusal = lock_ends_only_with_the_password},
    {.name = "theme",
     .argument = "NAME",
     .takers = front_door,
     .help = "draw the picture in the colours of theme NAME (default:\n"
             "classic); see --list-themes",
     .manual = "Draw the picture in the colours of the theme _NAME_, one of those of *THEMES*\n"
               "(default: *classic*, the savers' own). Without colour (*--color*) there is no\n"
               "theme either.",
     .words = theme_words},
    {.name = "clock",
     .argument = "WHEN",
     .takers = front_door,
     .help = "show the time in a corner, HH:MM, or HH:MM:SS with\n"
             "--clock=seconds",
     .manual = "Show the time in a small box in a corner of the picture, as _HH:MM_, or as\n"
               "_HH:MM:SS_ with *--clock=seconds* (*--clock=minutes* is the first form).",
     .set = [](ParsedOptions& p) { p.options.clock = ClockShown::minutes; },
     .optional_value = true,
     .words = clock_words},
    {.name = "no-clock",
     .takers = front_door,
     .help = "show no time, also with --lock",
     .manual = "Show no time, also with *--lock*, which shows it by default.",
     .set = [](ParsedOptions& p) { p.options.clock = ClockShown::none; }},
    {.name = "message",
     .argument = "TEXT",
     .takers = front_door,
     .help = "show TEXT in a corner of the picture",
     .manual = "Show _TEXT_ in a small box in a corner of the picture, on one line, cut to the\n"
               "window's width; control characters show as *\\_*.",
     .take = take_message},
    {.name = "cp437",
     .help = "the same as --charset=cp437",
     .manual = "Write code page 437 bytes unchanged, for a console that shows them. The same as\n"
               "*--charset=cp437*.",
     .set = [](ParsedOptions& p) { p.options.encoding = Encoding::cp437; }},
    {.name = "charset",
     .argument = "SET",
     .takers = all_savers,
     .help = "auto, utf8, cp437 or ascii: the bytes of the glyphs;\n"
             "auto is UTF-8 when the locale's character set is (or its\n"
             "name says so), else ASCII look-alikes (+ - | for the box\n"
             "pieces)",
     .manual = "The bytes the glyphs are written in: *utf8*, *cp437*, *ascii* (ASCII look-alikes:\n"
               "box pieces as *+ - |*, shades as *. : % #*, the spinner as it is) or *auto*:\n"
               "UTF-8 when the locale's character set is UTF-8 (or its name says so, installed\n"
               "or not), else ASCII.",
     .words = charset_words},
    {.name = "charset",
     .argument = "SET",
     .takers = front_door,
     .help = "auto, utf8, cp437 or ascii: the bytes of the glyphs;\n"
             "auto (the default) is UTF-8 when the locale's character\n"
             "set is (or its name says so), else ASCII look-alikes\n"
             "(+ - | for the box pieces)",
     .manual = "The bytes the glyphs are written in: *utf8*, *cp437*, *ascii* (ASCII look-alikes:\n"
               "box pieces as *+ - |*, shades as *. : % #*, the spinner as it is) or *auto*, the\n"
               "default: UTF-8 when the locale's character set is UTF-8 (or its name says so,\n"
               "installed or not), else ASCII.",
     .words = charset_words},
    {.name = "color",
     .argument = "WHEN",
     .takers = all_savers,
     .help = "auto, always or never; never writes the glyphs alone, and\n"
             "auto does so when NO_COLOR is set or TERM is dumb",
     .manual = "*always*, *never* or *auto*. Without colour the attribute sequences are left\n"
               "out and the glyphs alone are written; *auto* does so when *NO_COLOR* is set and\n"
               "not empty, or *TERM* is *dumb*.",
     .words = color_words},
    {.name = "color",
     .argument = "WHEN",
     .takers = front_door,
     .help = "auto, always or never; never writes the glyphs alone, and\n"
             "auto (the default) does so when NO_COLOR is set or TERM\n"
             "is dumb",
     .manual = "*always*, *never* or *auto*, the default. Without colour the attribute\n"
               "sequences are left out and the glyphs alone are written; *auto* does so when\n"
               "*NO_COLOR* is set and not empty, or *TERM* is *dumb*.",
     .words = color_words},
    {.name = "steps",
     .argument = "N",
     .help = "end after N steps, with status 0",
     .manual = "End after _N_ steps with status 0. _N_ is a whole number, 0 or more.",
     .number = {0, std::numeric_limits<std::int64_t>::max(), "a whole number, 0 or more",
                [](Options& o, std::int64_t value) { o.steps = value; }},
     .lock_refusal = lock_ends_only_with_the_password},
    {.name = "rate",
     .argument = "N",
     .takers = all_savers,
     .help = "at most N steps a second (default: as fast as the\n"
             "terminal takes)",
     .manual = "Take at most _N_ steps a second; _N_ is 1 or more. Without it the program runs\n"
               "as fast as the terminal takes its output. A few hundred steps a second give\n"
               "about one colour change a second, as on the PCs the design was made for.",
     .number = rate_rule},
    {.name = "rate",
     .letter = 'r',
     .argument = "N",
     .takers = front_door,
     .help = "at most N steps a second (default: 500, about a colour\n"
             "change a second)",
     .manual = "Take at most _N_ steps a second; _N_ is 1 or more (default: 500, about one\n"
               "colour change a second).",
     .number = rate_rule},
    {.name = "fps",
     .letter = 'f',
     .argument = "N",
     .takers = front_door,
     .help = "at most N frames a second, 1 to 60\n"
             "(default: 24; 10 in a VTE terminal, as GNOME Terminal is)",
     .manual = "Draw at most _N_ frames a second, 1 to 60 (default: 24; 10 in a terminal built\n"
               "on VTE, such as GNOME Terminal, which draws its whole window again at every\n"
               "frame). The steps a second stay those of *--rate*: a frame carries the steps\n"
               "due by then, and fewer frames cost the terminal less.",
     .number = {1, most_frames_per_second, "a whole number from 1 to 60",
                [](Options& o, std::int64_t value) {
                  o.frames_per_second = static_cast<int>(value);
                }}},
    {.name = "seed",
     .argument = "N",
     .takers = typed_savers,
     .help = "use N as the seed, as if typed at the prompt; the\n"
             "keyboard is not read",
     .manual = "Use _N_ as the seed, as if it had been typed at the prompt; the keyboard is not\n"
               "read. _N_ is a whole number from -2147483648 to 2147483647.",
     .number = seed_rule},
    {.name = "seed",
     .argument = "N",
     .takers = clock_savers,
     .help = "use N as the seed in place of the time of day",
     .manual = "Use _N_ as the seed in place of the time of day. _N_ is a whole number\n"
               "from -2147483648 to 2147483647.",
     .number = seed_rule},
    {.name = "seed",
     .letter = 's',
     .argument = "N",
     .takers = front_door,
     .help = "use N as the seed (default: one from the clock)",
     .manual = "Use _N_ as the seed (default: one from the clock). _N_ is a whole number\n"
               "from -2147483648 to 2147483647; 0 means 94114, as at the savers' prompt.",
     .number = seed_rule},
    {.name = "alt-screen",
     .takers = all_savers,
     .help = "draw on the terminal's alternate screen, cursor hidden;\n"
             "the screen, cursor and colours come back at the end",
     .manual = "Draw on the terminal's alternate screen with the cursor hidden. On every way out\n"
               "the user's screen, cursor and colours come back as they were.",
     .set = [](ParsedOptions& p) { p.options.alt_screen = true; }},
    {.name = "no-alt-screen",
     .takers = front_door,
     .help = "draw on the terminal's own screen, which keeps the last\n"
             "picture at the end",
     .manual = "Draw on the terminal's own screen in place of its alternate screen: the last\n"
               "picture stays there at the end, under the cursor on a fresh line at the\n"
               "bottom (see *--no-clean-exit*).",
     .set = [](ParsedOptions& p) { p.options.alt_screen = false; },
     .lock_refusal = "--lock draws on the alternate screen"},
    {.name = "any-key",
     .takers = all_savers,
     .help = "any key (or a mouse click) ends the program with status\n"
             "0; keys are not echoed",
     .manual = "Any key, or a mouse click where the terminal reports one, ends the program with\n"
               "status 0. Keys are read without echo and never reach the picture; the\n"
               "terminal's modes are restored on every way out. A seed prompt is still\n"
               "answered as a line.",
     .set = [](ParsedOptions& p) { p.options.any_key = true; }},
    {.name = "fit",
     .takers = all_savers,
     .help = "the walk covers the whole window (20 x 10 at least), and\n"
             "starts again when the window is resized",
     .manual = "The walk covers the whole window: the grid takes the terminal's rows and\n"
               "columns, with the frames, the start and the last cell laid out in that size, and\n"
               "starts again (with the same seed, without the prompt) when the window is\n"
               "resized. Below 20 columns by 10 rows a message says the window is too small\n"
               "until it grows. In a window of 80 by 25 the output is the same as without\n"
               "*--fit*.",
     .set = [](ParsedOptions& p) { p.options.fit = true; }},
    {.name = "no-fit",
     .takers = front_door,
     .help = "draw on the savers' own grid of 80 x 25, whatever the\n"
             "window's size",
     .manual = "Draw on the savers' own grid of 80 by 25 from the top left, whatever the\n"
               "window's size, in place of covering the window (20 by 10 at least) and\n"
               "starting again when it is resized.",
     .set = [](ParsedOptions& p) { p.options.fit = false; },
     .lock_refusal = "--lock fits the picture to the window"},
    {.name = "clean-exit",
     .takers = all_savers,
     .help = "at the end (after --steps, on an error, Ctrl-C, SIGTERM\n"
             "or SIGHUP) reset the colours and leave the cursor on a\n"
             "fresh line at the bottom of the screen",
     .manual = "At the end (after *--steps*, on an error, on Ctrl-C, SIGTERM or SIGHUP) reset\n"
               "the colours and leave the cursor on a fresh line at the bottom of the screen.\n"
               "Without it the program ends with no clean-up, and the screen keeps what was\n"
               "last drawn.",
     .set = [](ParsedOptions& p) { p.options.clean_exit = true; }},
    {.name = "no-clean-exit",
     .takers = front_door,
     .help = "with --no-alt-screen, leave the colours and the cursor\n"
             "where the picture left them at the end",
     .manual = "With *--no-alt-screen*, end with no clean-up: the colours and the cursor stay\n"
               "where the picture left them. By default the colours are reset and the cursor\n"
               "is left on a fresh line at the bottom of the screen, however the program ends.",
     .set = [](ParsedOptions& p) { p.options.clean_exit = false; }},
};

// Reads argv with getopt_long (which may reorder it) for a program that
// takes the rows of `takers`; writes nothing.
ParsedOptions parse_options(int argc, char** argv, Takers takers);

// Whether the front door's command line names --lock as the parse will
// read it (the name, or a prefix of it no other option shares, or its
// letter among the one-letter options of an argument, anywhere before
// "--"), without parsing it: for what must come before anything else. A
// value that looks like it counts too; the parse then refuses it.
bool asks_for_lock(int argc, char** argv);

// The option's column in --help ("  -h, --help", "      --steps N").
std::string option_column(const OptionRow& row);
std::string usage_text(std::string_view program, const SaverProgram& saver);
std::string front_usage_text(std::string_view program);
std::string version_text(std::string_view program);
// The savers for --list: each name, and beside it its summary, laid out
// from the longest name within 80 columns.
std::string list_text(std::span<const SaverProgram> programs = saver_programs);
// The themes for --list-themes, laid out in the same way.
std::string theme_list_text();
// The front door's --list: the savers and the themes, each under a heading.
std::string front_list_text();

}  // namespace talvenik
