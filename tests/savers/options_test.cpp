/*
 * Tests how a command line turns into options, an action or an error, and the texts that describe
 * those options. `parse` builds an argv as main would get it, and `takers` decides whether the
 * line is read as a saver's own program or as the front door, which accept different options and
 * start from different defaults. The good lines compare the whole Options value with the defaults
 * plus the expected changes; the bad ones compare the whole message. Later tests read option_table
 * itself and hold its help, manual and ranges against each other, and the last ones check the
 * layout of the lists.
 */
#include "savers/options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "console/output/default_seed.hpp"
#include "savers/window_fit.hpp"
#include "support/scoped_env.hpp"
#include "talvenik/version.hpp"

namespace talvenik {
namespace {

// Takes the arguments by value, because the program's name goes in front and argv needs writable
// characters. The name has to go in before the pointers are taken: an insertion afterwards could
// move the strings and leave argv pointing at old memory. The closing null is what main's argv has
// too, and argc does not count it.
ParsedOptions parse(std::vector<std::string> args, Takers takers = typed_savers) {
  args.insert(args.begin(), takers == front_door ? "talvenik" : "saver1");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parse_options(static_cast<int>(args.size()), argv.data(), takers);
}

// The brackets keep the arguments apart in a failure message, so a blank inside one, as in [ 5],
// can be seen.
std::string join(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += "[" + a + "]";
  return out;
}

TEST(Options, GoodCommandLines) {
  struct Case {
    std::vector<std::string> args;
    OptionsAction action;
    Options options;
  };
  // Starts from the defaults, so a case names only the fields its arguments change, and comparing
  // the whole value below catches any other field that moved.
  auto with = [](auto change) {
    Options o;
    change(o);
    return o;
  };
  // Rules the cases hold: a prefix is enough if a single option has it (--st), a value may start
  // with a minus (--seed -5), and of a repeated option the last one counts. --cp437 and --charset
  // set the same field, so a later --charset=utf8 brings the default back. --help wins over a
  // --version before it.
  const Case cases[] = {
      {{}, OptionsAction::run, {}},
      {{"--cp437"}, OptionsAction::run, with([](Options& o) { o.encoding = Encoding::cp437; })},
      {{"--steps", "0"}, OptionsAction::run, with([](Options& o) { o.steps = 0; })},
      {{"--steps=12"}, OptionsAction::run, with([](Options& o) { o.steps = 12; })},
      {{"--st", "3"}, OptionsAction::run, with([](Options& o) { o.steps = 3; })},
      {{"--rate", "300"}, OptionsAction::run, with([](Options& o) { o.rate = 300; })},
      {{"--seed", "-5"}, OptionsAction::run, with([](Options& o) { o.seed = -5; })},
      {{"--seed=-2147483648"}, OptionsAction::run, with([](Options& o) {
         // Written as a subtraction because 2147483648 does not fit an int, and the minus would be
         // applied to the literal only after that.
         o.seed = -2147483647 - 1;
       })},
      {{"--seed", "2147483647"}, OptionsAction::run, with([](Options& o) { o.seed = 2147483647; })},
      {{"--clean-exit"}, OptionsAction::run, with([](Options& o) { o.clean_exit = true; })},
      {{"--steps", "1", "--steps", "2"}, OptionsAction::run, with([](Options& o) { o.steps = 2; })},
      {{"--seed", "7", "--cp437", "--rate", "9", "--steps", "8", "--clean-exit"},
       OptionsAction::run,
       with([](Options& o) {
         o.seed = 7;
         o.encoding = Encoding::cp437;
         o.rate = 9;
         o.steps = 8;
         o.clean_exit = true;
       })},
      {{"--help"}, OptionsAction::help, {}},
      {{"-h"}, OptionsAction::help, {}},
      {{"--version"}, OptionsAction::version, {}},
      {{"-V"}, OptionsAction::version, {}},
      {{"--charset=ascii"}, OptionsAction::run, with([](Options& o) {
         o.encoding = Encoding::ascii;
       })},
      {{"--charset", "auto"}, OptionsAction::run, with([](Options& o) { o.encoding.reset(); })},
      {{"--cp437", "--charset=utf8"}, OptionsAction::run, {}},
      {{"--color=never"}, OptionsAction::run, with([](Options& o) { o.color = false; })},
      {{"--color", "auto"}, OptionsAction::run, with([](Options& o) { o.color.reset(); })},
      {{"--version", "--help"}, OptionsAction::help, {}},
      {{"--cp437", "--version"}, OptionsAction::version, with([](Options& o) {
         // Options given beside --version are still read and kept, though the action is not to
         // run.
         o.encoding = Encoding::cp437;
       })},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.action, c.action) << join(c.args);
    EXPECT_EQ(parsed.error, "") << join(c.args);
    EXPECT_TRUE(parsed.options == c.options) << join(c.args);
  }
}

TEST(Options, TheTerminalOptionsAreOffUnlessGiven) {
  // A saver's own program starts with utf8 and colours on. The automatic choice is an empty
  // optional, which has to be asked for here, while the front door starts with it.
  const Options plain = parse({}).options;
  EXPECT_FALSE(plain.alt_screen || plain.any_key || plain.fit);
  EXPECT_EQ(plain.encoding, Encoding::utf8);
  EXPECT_EQ(plain.color, true);
  Options given = plain;
  given.alt_screen = given.any_key = given.fit = true;
  EXPECT_TRUE(parse({"--alt-screen", "--any-key", "--fit"}).options == given);
}

TEST(Options, TheFrontDoorsDefaultsNameAndOwnOptions) {
  ParsedOptions plain = parse({}, front_door);
  ASSERT_EQ(plain.action, OptionsAction::run);
  // Spelled out field by field and not taken from front_defaults(), so that function is under test
  // here as well.
  Options defaults;
  defaults.encoding.reset();
  defaults.color.reset();
  defaults.rate = front_rate;
  defaults.frames_per_second = front_frames_per_second;
  defaults.alt_screen = defaults.any_key = defaults.fit = defaults.clean_exit = true;
  EXPECT_TRUE(plain.options == defaults);
  EXPECT_TRUE(front_defaults() == defaults);
  EXPECT_EQ(defaults.theme, &themes[0]);
  // No choice of a clock is an empty optional, which differs from ClockShown::none, the value that
  // --no-clock stores.
  EXPECT_EQ(defaults.clock, std::nullopt);

  // The saver's name may stand between the options. --rate, --color and --fps overrule defaults of
  // the front door, and the comparison with `asked` also shows that the remaining defaults
  // survive.
  ParsedOptions named = parse(
      {"--cycle", "30", "saver3", "--verbose", "--rate=90", "--color=always", "--fps=60", "--lock"},
      front_door);
  ASSERT_EQ(named.action, OptionsAction::run) << named.error;
  Options asked = defaults;
  asked.saver = find_saver("saver3");
  asked.cycle_seconds = 30;
  asked.verbose = true;
  asked.rate = 90;
  asked.frames_per_second = 60;
  asked.color = true;
  asked.lock = true;
  EXPECT_TRUE(named.options == asked);
  // The same in the short forms, a letter's value in its word or the next.
  ParsedOptions short_forms =
      parse({"-c30", "saver3", "-v", "-r", "90", "--color=always", "-f60", "-L"}, front_door);
  ASSERT_EQ(short_forms.action, OptionsAction::run) << short_forms.error;
  EXPECT_TRUE(short_forms.options == asked);
  // The word after -s is its value, although the dash would otherwise make it an option.
  EXPECT_EQ(parse({"-s", "-7"}, front_door).options.seed, -7);

  EXPECT_EQ(parse({"--list"}, front_door).action, OptionsAction::list);
  EXPECT_EQ(parse({"-l"}, front_door).action, OptionsAction::list);
  // Help goes before list, and list before list-themes, even when the stronger one comes second on
  // the line.
  EXPECT_EQ(parse({"--list", "-h"}, front_door).action, OptionsAction::help);
  EXPECT_EQ(parse({"--list-themes"}, front_door).action, OptionsAction::list_themes);
  EXPECT_EQ(parse({"--list-themes", "--list"}, front_door).action, OptionsAction::list);
}

// The front door's own options beside the saver's, each case from the
// defaults.
TEST(Options, TheFrontDoorsLooksKeysAndDefaultsOff) {
  const Options defaults = front_defaults();
  const std::string first(saver_programs.front().name), last(saver_programs.back().name);
  auto with = [&](auto change) {
    Options o = defaults;
    change(o);
    return o;
  };
  // --keys changes two fields, as it also turns any_key off. A saver named twice in --savers is
  // kept once, at its first place, so last, first, last leaves two entries. A second --savers
  // replaces the earlier list and adds nothing to it, and a later clock option likewise overrules
  // an earlier one.
  const struct {
    std::vector<std::string> args;
    Options options;
  } cases[] = {
      {{"--theme=amber"}, with([](Options& o) { o.theme = find_theme("amber"); })},
      {{"--theme", "pastel"}, with([](Options& o) { o.theme = find_theme("pastel"); })},
      {{"--keys"}, with([](Options& o) {
         o.keys = true;
         o.any_key = false;
       })},
      {{"--clock"}, with([](Options& o) { o.clock = ClockShown::minutes; })},
      {{"--clock=seconds"}, with([](Options& o) { o.clock = ClockShown::seconds; })},
      {{"--clock=seconds", "--clock=minutes"},
       with([](Options& o) { o.clock = ClockShown::minutes; })},
      {{"--clock", "--no-clock"}, with([](Options& o) { o.clock = ClockShown::none; })},
      {{"--message", "back at 3"}, with([](Options& o) { o.message = "back at 3"; })},
      {{"--message="}, defaults},
      {{"--savers", last + "," + first + "," + last}, with([&](Options& o) {
         o.savers = {&saver_programs.back(), &saver_programs.front()};
       })},
      {{"--savers=" + last, "--savers=" + first},
       with([&](Options& o) { o.savers = {&saver_programs.front()}; })},
      {{"--no-alt-screen"}, with([](Options& o) { o.alt_screen = false; })},
      {{"--no-fit"}, with([](Options& o) { o.fit = false; })},
      {{"--no-clean-exit"}, with([](Options& o) { o.clean_exit = false; })},
      {{"--lock", "--no-clean-exit", "--theme=grey"}, with([](Options& o) {
         o.lock = true;
         o.clean_exit = false;
         o.theme = find_theme("grey");
       })},
  };
  for (const auto& c : cases) {
    ParsedOptions parsed = parse(c.args, front_door);
    EXPECT_EQ(parsed.action, OptionsAction::run) << join(c.args) << ": " << parsed.error;
    EXPECT_TRUE(parsed.options == c.options) << join(c.args);
  }
}

// A VTE terminal draws its whole window at every frame: fewer frames there,
// unless --fps says otherwise; the six keep theirs.
TEST(Options, FewerFramesInAVteTerminal) {
  // The variable has to be set before parse runs, as the front door's default depends on it. A
  // saver's own program keeps its 60 frames although the variable is set for it too.
  const test::ScopedEnv vte("VTE_VERSION", "7006");
  EXPECT_EQ(parse({}, front_door).options.frames_per_second, vte_frames_per_second);
  EXPECT_EQ(parse({"--fps", "24"}, front_door).options.frames_per_second, 24);
  EXPECT_EQ(parse({"--rate", "100"}).options.frames_per_second, 60);
  const test::ScopedEnv empty("VTE_VERSION", "");
  EXPECT_EQ(parse({}, front_door).options.frames_per_second, front_frames_per_second);
}

// The look before the parse finds --lock where the parse does, and only
// there.
TEST(Options, ALookBeforeTheParseFindsTheLockAsTheParseDoes) {
  // --l fits --list, --list-themes and --lock alike, so it chooses none of them. After -- a word
  // is no longer an option. In -vL each letter is an option of its own, but in -c5L all that
  // follows the c is its value, 5L, which is no number and ends in a usage error.
  const struct {
    std::vector<std::string> args;
    bool lock;
  } cases[] = {
      {{"--lock"}, true},
      {{"shadewalk", "--seed", "5", "--lock"}, true},
      {{"--lo"}, true},
      {{"--loc", "--verbose"}, true},
      {{"--l"}, false},  // --list too
      {{"--list"}, false},
      {{"--locks"}, false},
      {{"--", "--lock"}, false},
      {{"--verbose", "shadewalk"}, false},
      {{"-L"}, true},
      {{"-vL"}, true},
      {{"-c", "5", "-L"}, true},
      {{"-c5L"}, false},  // the value of -c
      {{"-l"}, false},
  };
  for (const auto& c : cases) {
    // asks_for_lock gets an argv of its own, and `parse` builds another from c.args, so neither
    // reading can change the words the other sees.
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "talvenik");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(asks_for_lock(static_cast<int>(args.size()), argv.data()), c.lock) << join(c.args);
    const ParsedOptions parsed = parse(c.args, front_door);
    // The flag counts only if the action is to run: a line that ends in a usage error or in a list
    // does not lock, and the early look has to answer no for it as well.
    EXPECT_EQ(parsed.action == OptionsAction::run && parsed.options.lock, c.lock) << join(c.args);
  }
}

TEST(Options, BadFrontDoorCommandLines) {
  // Taken from the roster, because some cases need names that exist: in the second one the first
  // name is accepted, and the other is then the argument too many.
  const std::string first(saver_programs[0].name), second(saver_programs[1].name);
  // Several values sit just outside their range: 0 for --cycle and --fps, and 61 for --fps.
  // --savers is split at commas and each part has to be a saver, so a trailing comma leaves a part
  // without a name and the whole list is refused. The refusals of --lock hold whether it comes
  // before or after the other option, so they cannot depend on what has been read when --lock is
  // met.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"saver9"}, "no saver named 'saver9' (one of " + saver_names(", ") + ")"},
      {{first, second}, "unexpected argument '" + second + "'"},
      {{"--cycle", "0"},
       "bad value '0' for --cycle (a whole number of seconds from 1 to 1000000000)"},
      {{"--fps", "61"}, "bad value '61' for --fps (a whole number from 1 to 60)"},
      {{"--fps", "0"}, "bad value '0' for --fps (a whole number from 1 to 60)"},
      {{"--c"}, "ambiguous option '--c' (--cycle, --clock, --cp437, --charset, --color)"},
      {{"-r"}, "option '-r' needs a value"},
      {{"-x"}, "unknown option '-x'"},
      {{"--theme=sepia"},
       "bad value 'sepia' for --theme (one of classic, green, amber, grey, midnight, pastel)"},
      {{"--clock=hours"}, "bad value 'hours' for --clock (one of minutes, seconds)"},
      {{"--keys=yes"}, "option '--keys' takes no value"},
      {{"--savers", first + ",saver9"},
       "bad value '" + first + ",saver9' for --savers (no saver named 'saver9'; one of " +
           saver_names(", ") + ")"},
      {{"--savers", first + ","},
       "bad value '" + first + ",' for --savers (no saver named ''; one of " + saver_names(", ") +
           ")"},
      {{"--savers", first, second},
       "a saver's NAME cannot go with --savers, which chooses among several"},
      // The savers' options that are the front door's defaults.
      {{"--fit"}, "unknown option '--fit': it is the default (--no-fit turns it off)"},
      {{"--alt-screen"},
       "unknown option '--alt-screen': it is the default (--no-alt-screen turns it off)"},
      {{"--clean-exit"},
       "unknown option '--clean-exit': it is the default (--no-clean-exit turns it off)"},
      {{"--any-key"}, "unknown option '--any-key'"},
      // What --lock refuses, in either order.
      {{"--lock", "--steps", "10"},
       "--lock ends only with the password: it cannot go with --steps"},
      {{"--keys", "-L"}, "--lock ends only with the password: it cannot go with --keys"},
      {{"--no-alt-screen", "--lock"},
       "--lock draws on the alternate screen: it cannot go with --no-alt-screen"},
      {{"--lock", "--no-fit"}, "--lock fits the picture to the window: it cannot go with --no-fit"},
  };
  for (const auto& c : cases) {
    ParsedOptions parsed = parse(c.args, front_door);
    EXPECT_EQ(parsed.action, OptionsAction::usage_error) << join(c.args);
    // The whole text is compared, including the names listed and their order. A new option of the
    // front door that starts with c, for instance, changes the message for --c.
    EXPECT_EQ(parsed.error, c.error) << join(c.args);
  }
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A number has to fill its whole argument, so a blank in front or a letter behind is refused.
  // 99999999999999999999 is more than 64 bits hold, and 2147483648 is one past the highest seed.
  // Only options this program takes count for a prefix, so --s is ambiguous between two names, and
  // --cycle or --list is simply unknown. A lone - is an argument and no option, and a stray
  // argument is an error even beside --help.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--s", "3"}, "ambiguous option '--s' (--steps, --seed)"},
      {{"--steps"}, "option '--steps' needs a value"},
      {{"--seed"}, "option '--seed' needs a value"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--steps", "-1"}, "bad value '-1' for --steps (a whole number, 0 or more)"},
      {{"--steps", "1x"}, "bad value '1x' for --steps (a whole number, 0 or more)"},
      {{"--steps", ""}, "bad value '' for --steps (a whole number, 0 or more)"},
      {{"--steps", " 5"}, "bad value ' 5' for --steps (a whole number, 0 or more)"},
      {{"--steps", "99999999999999999999"},
       "bad value '99999999999999999999' for --steps (a whole number, 0 or more)"},
      {{"--rate", "0"}, "bad value '0' for --rate (a whole number, 1 or more)"},
      {{"--seed", "2147483648"},
       "bad value '2147483648' for --seed (a whole number from -2147483648 to 2147483647)"},
      {{"--seed", "1.5"},
       "bad value '1.5' for --seed (a whole number from -2147483648 to 2147483647)"},
      {{"foo"}, "unexpected argument 'foo'"},
      {{"--steps", "3", "foo"}, "unexpected argument 'foo'"},
      {{"foo", "--steps", "3"}, "unexpected argument 'foo'"},
      {{"--", "--steps"}, "unexpected argument '--steps'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--help", "foo"}, "unexpected argument 'foo'"},
      {{"--charset=latin1"}, "bad value 'latin1' for --charset (one of auto, utf8, cp437, ascii)"},
      {{"--color", "yes"}, "bad value 'yes' for --color (one of auto, always, never)"},
      {{"--cycle", "5"}, "unknown option '--cycle'"},  // the front door's own
      {{"--list"}, "unknown option '--list'"},
      {{"--fps", "30"}, "unknown option '--fps'"},
      {{"--theme=green"}, "unknown option '--theme=green'"},
      {{"--no-fit"}, "unknown option '--no-fit'"},
      {{"-r", "30"}, "unknown option '-r'"},
      {{"saver2"}, "unexpected argument 'saver2'"},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.action, OptionsAction::usage_error) << join(c.args);
    EXPECT_EQ(parsed.error, c.error) << join(c.args);
  }
}

// An argument shown in a message would act on the terminal by its control
// bytes (a title set, the screen cleared): each shows as "_".
TEST(Options, ControlBytesOfArgumentsShowAsUnderscores) {
  // A C1 control in UTF-8, such as the bytes C2 9B, shows as one underscore, and so does a lone
  // 9B, while C3 A9, a printable letter, comes through whole. In --s with a carriage return the
  // control byte belongs to the name, so the option is unknown and not an ambiguous prefix. Some
  // literals are cut in two because a hex escape takes in every hex digit after it: 9b written
  // directly before 2J would read on into the 2.
  const struct {
    Takers takers;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {front_door,
       {"--seed", "1\x1b]0;PWNED\a"},
       "bad value '1_]0;PWNED_' for --seed (a whole number from -2147483648 to 2147483647)"},
      {front_door,
       {"sav\x1b[2Jer"},
       "no saver named 'sav_[2Jer' (one of " + saver_names(", ") + ")"},
      {typed_savers,
       {"--color=\x1b[5m"},
       "bad value '_[5m' for --color (one of auto, always, never)"},
      {typed_savers, {"--bo\x7fgus"}, "unknown option '--bo_gus'"},
      {typed_savers, {"--s\r", "1"}, "unknown option '--s_'"},
      {typed_savers, {"-\x1b"}, "unknown option '-_'"},
      {typed_savers, {"\x1b[2J"}, "unexpected argument '_[2J'"},
      // C1 controls, as UTF-8 (VTE takes U+009B for CSI) and as 8-bit bytes.
      {typed_savers,
       {"--bo\xc2\x9b"
        "2Jgus"},
       "unknown option '--bo_2Jgus'"},
      {front_door,
       {"sav\x9b"
        "2Jer"},
       "no saver named 'sav_2Jer' (one of " + saver_names(", ") + ")"},
      {typed_savers,
       {"--seed",
        "\xc2\x9d"
        "0;t\xc2\x9c\xc3\xa9"},
       "bad value '_0;t_\xc3\xa9' for --seed (a whole number from -2147483648 to 2147483647)"},
  };
  for (const auto& c : cases) {
    ParsedOptions parsed = parse(c.args, c.takers);
    EXPECT_EQ(parsed.action, OptionsAction::usage_error) << join(c.args);
    EXPECT_EQ(parsed.error, c.error) << join(c.args);
  }
}

TEST(Options, UsageAndVersionTexts) {
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with these words.
  std::string usage = usage_text("fillwalk", *find_saver("fillwalk"));
  EXPECT_EQ(usage.rfind("Usage: fillwalk [OPTION]...\nA shade ramp in a double frame,", 0), 0u);
  for (const char* option :
       {"--help", "--version", "--cp437", "--steps N", "--rate N", "--seed N", "--clean-exit"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Each kind of saver says where its seed comes from.
  EXPECT_NE(usage.find("in place of the time of day"), std::string::npos);
  // fillwalk takes its seed from the time of day and must not mention a prompt. saver4 asks for
  // its seed, so its help explains the answer instead, and the number in it has to be the constant
  // default_seed.
  EXPECT_EQ(usage.find("prompt"), std::string::npos);
  std::string prompted = usage_text("saver4", *find_saver("saver4"));
  EXPECT_EQ(prompted.find("time of day"), std::string::npos);
  EXPECT_NE(prompted.find("one position on."), std::string::npos);
  EXPECT_NE(prompted.find("an empty answer (or 0) takes the seed " + std::to_string(default_seed)),
            std::string::npos);
  std::string front = front_usage_text("talvenik");
  EXPECT_EQ(front.rfind("Usage: talvenik [OPTION]... [NAME]\n", 0), 0u);
  EXPECT_NE(front.find("default: " + std::to_string(front_rate)), std::string::npos);
  EXPECT_EQ(version_text("saver3"), "saver3 (talvenik) " + std::string(talvenik_version) + "\n");
}

// talvenik --help lists what it takes and nothing it is anyway; each
// default is said beside its option, once.
TEST(Options, TheFrontDoorsHelpListsItsOwnOptions) {
  const std::string front = front_usage_text("talvenik");
  // The blanks belong to the searched text. Those in front tie a name to the option column, so a
  // mention within another option's help does not count. The one behind ends the name, so that
  // --list is not found in --list-themes.
  for (const char* option :
       {"  -l, --list ", "  -c, --cycle SECONDS ", "  -s, --seed N ", "  -r, --rate N ",
        "  -f, --fps N ", "  -v, --verbose ", "  -L, --lock ", "      --no-alt-screen ",
        "      --no-fit ", "      --no-clean-exit ", "      --clock[=WHEN] ", "      --theme=NAME ",
        "      --savers LIST ", "      --message TEXT ", "      --keys "})
    EXPECT_NE(front.find(option), std::string::npos) << option;
  // The front door has these four on from the start and does not take them as options, so their
  // names must not stand in the option column. The margin put in front below lets other texts
  // still mention them.
  for (const char* option : {"--alt-screen ", "--any-key", "--fit ", "--clean-exit "})
    EXPECT_EQ(front.find(std::string("      ") + option), std::string::npos) << option;
  EXPECT_EQ(front.find("Defaults:"), std::string::npos);
  std::string names;
  // Joined in the order of the table, so the help has to name the themes in that order too.
  for (const Theme& theme : themes) names += (names.empty() ? "" : ", ") + std::string(theme.name);
  EXPECT_NE(front.find("\nThemes: " + names + ".\n"), std::string::npos) << front;
}

// The options of every program's --help fit in 80 columns.
TEST(Options, HelpFitsIn80Columns) {
  std::vector<std::string> texts = {front_usage_text("talvenik")};
  for (const SaverProgram& saver : saver_programs) texts.push_back(usage_text(saver.name, saver));
  for (const std::string& text : texts) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with(' ')) continue;  // the summary, the roster's
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

// The row that `takers` take under that name.
const OptionRow& row_named(std::string_view name, unsigned takers) {
  // takers is a set of bits, and one name can have separate rows for different programs, so a row
  // has to match by name and share at least one bit. If none does, the test is marked as failed
  // and the first row is returned, which gives the caller a valid reference to go on with.
  for (const OptionRow& row : option_table)
    if (row.name == name && (row.takers & takers)) return row;
  ADD_FAILURE() << "no row --" << name;
  return option_table[0];
}

// The table's texts are broken into lines, and a phrase may run across a break. With blanks in
// place of the line ends it is found all the same.
std::string one_line(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

const OptionRow& row_named_for_front(std::string_view name) {
  return row_named(name, front_door);
}

// Each program takes each option name once, and every row says what it
// sets, in the one form its value needs.
TEST(OptionTable, RowsAreWhole) {
  // Checked for one kind of program at a time: a name may stand in the table twice as long as no
  // program takes both rows.
  for (unsigned takers : {unsigned{typed_savers}, unsigned{clock_savers}, unsigned{front_door}}) {
    std::vector<std::string_view> names;
    for (const OptionRow& row : option_table) {
      if (!(row.takers & takers)) continue;
      EXPECT_EQ(std::count(names.begin(), names.end(), row.name), 0) << row.name;
      names.push_back(row.name);
    }
  }
  for (const OptionRow& row : option_table) {
    const bool takes_value = !row.argument.empty();
    // A row has `set` if its option can be given without a value, either because it takes none or
    // because the value may be left out, as with --clock. Where a value is required, `set` has to
    // be null.
    EXPECT_EQ(row.set != nullptr, !takes_value || row.optional_value) << row.name;
    EXPECT_TRUE(!row.optional_value || !row.words.empty()) << row.name;
    if (takes_value) {
      // Each term is 0 or 1, so the sum counts the ways a row reads its value: from a list of
      // words, as a number, or through `take`. With none the value would have nowhere to go, and
      // with two it would be unclear which applies.
      const int forms = !row.words.empty() + (row.number.store != nullptr) + (row.take != nullptr);
      EXPECT_EQ(forms, 1) << row.name;
    }
    EXPECT_FALSE(row.help.empty() || row.manual.empty()) << row.name;
  }
}

// The one-letter forms are the front door's alone: the savers' own programs
// keep the options they had.
TEST(OptionTable, LettersOfTheSaversAreHelpAndVersionOnly) {
  for (const OptionRow& row : option_table) {
    // One shared bit is enough: a letter on a row that the savers and the front door have in
    // common would reach the savers' programs as well.
    if (row.letter && (row.takers & all_savers)) {
      EXPECT_TRUE(row.name == "help" || row.name == "version") << row.name;
    }
  }
}

// --lock's own texts name each option it refuses, as its refusal does.
TEST(OptionTable, TheLockSaysWhatItRefuses) {
  const OptionRow& lock = row_named_for_front("lock");
  int refused = 0;
  for (const OptionRow& row : option_table) {
    if (row.lock_refusal.empty() || !(row.takers & front_door)) continue;
    ++refused;
    const std::string name = "--" + std::string(row.name);
    EXPECT_NE(one_line(lock.help).find(name), std::string::npos)
        << "--lock refuses " << name << ": say so in the help of its row in savers/options.hpp";
    EXPECT_NE(one_line(lock.manual).find("*" + name + "*"), std::string::npos)
        << "--lock refuses " << name << ": say so, as *" << name
        << "*, in the manual entry of its row in savers/options.hpp";
  }
  // Without this the test would also pass if no row had a refusal left, since the loop would then
  // check nothing.
  EXPECT_GT(refused, 0);
}

// The numbers the rows' texts state are those the table and the program
// hold: a changed range, default or size fails here, naming the row.
TEST(OptionTable, TextsStateTheNumbersTheProgramHolds) {
  for (const OptionRow& row : option_table) {
    // Rows that do not take a number have no `store`, and so no range to state.
    if (!row.number.store) continue;
    const NumberRule& rule = row.number;
    // The highest 64-bit value means that there is no upper limit and is worded so: --steps reads
    // "0 or more", while --fps with its limits 1 and 60 reads "1 to 60". Both the error message's
    // wording and the manual have to contain this phrase exactly.
    const std::string range = rule.high == std::numeric_limits<std::int64_t>::max()
                                  ? std::to_string(rule.low) + " or more"
                                  : std::to_string(rule.low) + " to " + std::to_string(rule.high);
    EXPECT_NE(rule.wanted.find(range), std::string::npos) << "--" << row.name << ": " << range;
    EXPECT_NE(one_line(row.manual).find(range), std::string::npos)
        << "--" << row.name << "'s manual entry: " << range;
  }
  const std::string fit_cols = std::to_string(smallest_fit.cols);
  const std::string fit_rows = std::to_string(smallest_fit.rows);
  // Each entry builds a phrase from the constants and looks for it in the texts of one row. Words
  // around the number matter, as a bare 30 or 60 could turn up in a text by chance. The takers are
  // given beside the name because the front door can have a row of its own for an option the
  // savers have too. --fps stands here twice, for its defaults and for its range.
  const struct {
    std::string_view name;
    unsigned takers;
    std::string help, manual;  // what each says; empty: nothing to say
  } said[] = {
      {"rate", front_door, "default: " + std::to_string(front_rate),
       "default: " + std::to_string(front_rate)},
      {"fps", front_door,
       "(default: " + std::to_string(front_frames_per_second) + "; " +
           std::to_string(vte_frames_per_second) + " in a VTE terminal",
       "(default: " + std::to_string(front_frames_per_second) + "; " +
           std::to_string(vte_frames_per_second) + " in a terminal built on VTE"},
      {"fps", front_door, "1 to " + std::to_string(most_frames_per_second), ""},
      {"seed", front_door, "", "0 means " + std::to_string(default_seed)},
      {"fit", every_program, "(" + fit_cols + " x " + fit_rows + " at least)",
       "Below " + fit_cols + " columns by " + fit_rows + " rows"},
  };
  for (const auto& s : said) {
    const OptionRow& row = row_named(s.name, s.takers);
    EXPECT_NE(one_line(row.help).find(s.help), std::string::npos)
        << "--" << s.name << ": " << s.help;
    EXPECT_NE(one_line(row.manual).find(s.manual), std::string::npos)
        << "--" << s.name << "'s manual entry: " << s.manual;
  }
}

// The list keeps to 80 columns and lines the summaries up after the
// longest name, however long the names are.
TEST(ListText, LaidOutFromTheLongestName) {
  // The longest name has 12 characters and two blanks follow it, so the summaries start after 14
  // columns, and "a" is followed by 13 blanks. The first line of the long summary reaches 14 + 65
  // = 79 columns; " and" would bring it to 83, so the rest goes on the next line, below the start
  // of the summary.
  const SaverProgram programs[] = {
      {.name = "a", .summary = "short"},
      {.name = "twelve_chars",
       .summary = "a summary long enough to go past the end of an "
                  "eighty column line and so to wrap"},
  };
  EXPECT_EQ(list_text(programs),
            "a             short\n"
            "twelve_chars  a summary long enough to go past the end of an eighty column line\n"
            "              and so to wrap\n");
}

TEST(ListText, ANameLongerThanTheColumnStandsAlone) {
  static const std::string name(45, 'n');
  // The summaries start no further right than after 40 columns, even with a longer name in the
  // list: "x" is filled up with 39 blanks. The name of 45 characters does not fit in front of
  // that, so its summary goes on the line below, at the same column.
  const SaverProgram programs[] = {{.name = "x", .summary = "beside"},
                                   {.name = name, .summary = "below"}};
  EXPECT_EQ(list_text(programs), "x" + std::string(39, ' ') + "beside\n" + name + "\n" +
                                     std::string(40, ' ') + "below\n");
}

// --list has the savers and the themes, each under its heading, lined up
// together; --list-themes the themes alone.
TEST(ListText, TheFrontDoorsListHasSaversAndThemes) {
  const std::string text = front_list_text();
  // Both headings are asserted, not merely expected, because the place of the second one divides
  // savers from themes in the checks that follow.
  ASSERT_EQ(text.rfind("Savers:\n", 0), 0u) << text;
  const std::size_t themes_at = text.find("\nThemes (--theme NAME):\n");
  ASSERT_NE(themes_at, std::string::npos) << text;
  std::vector<std::size_t> columns;  // where each summary starts on its line
  // Returns where the entry's line starts and notes the column of its summary, measured from
  // there. Only the first 10 characters of the summary are looked for, as the rest may be wrapped
  // onto further lines.
  auto entry = [&](std::string_view name, std::string_view summary) {
    const std::size_t line = text.find("\n  " + std::string(name) + " ") + 1;
    columns.push_back(text.find(summary.substr(0, 10), line) - line);
    return line;
  };
  for (const SaverProgram& p : saver_programs) EXPECT_LT(entry(p.name, p.summary), themes_at);
  for (const Theme& theme : themes) {
    EXPECT_GT(entry(theme.name, theme.summary), themes_at) << theme.name;
    // The list of themes alone has no margin before the names. The line end put in front of it
    // lets the first name be found by the same search as the others.
    EXPECT_NE(("\n" + theme_list_text()).find("\n" + std::string(theme.name) + " "),
              std::string::npos);
  }
  // Counts the entries whose summary starts in the same column as the first one's. All of them
  // have to, so savers and themes are laid out with one common width.
  EXPECT_EQ(std::count(columns.begin(), columns.end(), columns[0]), std::ssize(columns)) << text;
  EXPECT_EQ(theme_list_text().rfind(std::string(themes[0].name) + " ", 0), 0u);
}

TEST(ListText, TheRosterFitsIn80Columns) {
  std::string text = list_text();
  std::size_t start = 0;
  // Goes from line end to line end, so end - start is a line's length without its line end, and a
  // line of exactly 80 still passes.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
  // The line end in front and the blank behind make this a match of a whole name at the start of a
  // line, so a name that is only part of a longer one is not mistaken for it.
  for (const SaverProgram& p : saver_programs)
    EXPECT_NE(("\n" + text).find("\n" + std::string(p.name) + " "), std::string::npos) << p.name;
}

}  // namespace
}  // namespace talvenik
