/*
 * Turns a command line into a ParsedOptions and builds the texts for help, version and lists, with
 * option_table as the one source for both. Parsing first picks the rows a program takes, turns
 * them into getopt_long's tables, and then lets each code getopt_long returns lead back to its
 * row, whose setters store the value. Checks that depend on several options wait until all of argv
 * is read. Nothing is printed here: errors and texts go back as strings. The parse runs on
 * getopt's global variables, so two parses must not overlap.
 */
#include "savers/options.hpp"

#include <getopt.h>
#include <algorithm>
#include <vector>

#include "console/output/control_bytes.hpp"
#include "console/output/default_seed.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/parse_int.hpp"
#include "talvenik/version.hpp"

namespace talvenik {

namespace {

// getopt_long's code of a row: past every one-letter code.
constexpr int first_row_code = 256;

// The rows that `takers` take, one per name: rows that differ only in their
// texts set the same.
std::vector<const OptionRow*> rows_of(Takers takers) {
  // The name check matters when `takers` joins several programs: with all_savers both "seed" rows
  // pass the mask, and only the first is kept, so getopt_long sees each name once.
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : option_table) {
    bool named = std::any_of(rows.begin(), rows.end(),
                             [&](const OptionRow* r) { return r->name == row.name; });
    if ((row.takers & takers) && !named) rows.push_back(&row);
  }
  return rows;
}

// The code is the row's index plus 256 ("help" is 256, "version" 257). It comes from the row's
// address, so `row` must be an element of option_table itself, never a copy.
int code_of(const OptionRow& row) {
  return first_row_code + static_cast<int>(&row - option_table);
}

// The inverse of code_of; there is no bounds check, so callers first compare the code with
// first_row_code.
const OptionRow& row_of(int code) {
  return option_table[code - first_row_code];
}

// The table getopt_long reads, closed by a null entry, and the one-letter
// forms.
std::vector<option> long_options(std::span<const OptionRow* const> rows) {
  std::vector<option> table;
  for (const OptionRow* row : rows) {
    const int value = row->argument.empty() ? no_argument
                      : row->optional_value ? optional_argument
                                            : required_argument;
    // getopt_long needs a terminated C string, which data() gives only because the names in the
    // table are string literals. The null flag pointer makes getopt_long return the row's code
    // instead of storing it.
    table.push_back({row->name.data(), value, nullptr, code_of(*row)});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

// For the front door this gives ":hVlc:vLr:f:s:".
std::string short_options(std::span<const OptionRow* const> rows) {
  std::string letters = ":";  // a missing value is told apart from an unknown option
  for (const OptionRow* row : rows) {
    if (!row->letter) continue;
    letters += row->letter;
    if (!row->argument.empty()) letters += row->optional_value ? "::" : ":";
  }
  return letters;
}

// Null when no row has the letter, which is also how getopt's '?' comes out, as no row uses that
// letter. A `letter` of 0 would match the rows without one, so it must not be passed.
const OptionRow* row_of_letter(std::span<const OptionRow* const> rows, int letter) {
  for (const OptionRow* row : rows)
    if (row->letter == letter) return row;
  return nullptr;
}

// Takes what getopt leaves in optopt: a row's code for a long option, else the letter typed. That
// letter can be any byte, hence the filter before it goes into a message.
std::string option_name(int code) {
  if (code >= first_row_code) return "--" + std::string(row_of(code).name);
  return "-" + printable_host_text(std::string(1, static_cast<char>(code)));
}

std::string words_of(std::span<const WordChoice> words) {
  std::string out;
  for (const WordChoice& w : words) out += (out.empty() ? "" : ", ") + std::string(w.word);
  return out;
}

// getopt_long takes a unique prefix of a name; say when one is not unique,
// and when the option is a default the program has already ("--fit" where
// "--no-fit" is the option).
std::string unknown_long_option(std::span<const OptionRow* const> rows, std::string_view given) {
  if (!given.starts_with("--")) return "unknown option '" + printable_host_text(given) + "'";
  // "--fit=3" gives "fit". Without "=", npos less 2 is still past the end, and substr cuts it to
  // the rest of the text.
  std::string_view prefix = given.substr(2, given.find('=') - 2);
  for (const OptionRow* row : rows)
    if (row->name.starts_with("no-") && row->name.substr(3) == prefix)
      return "unknown option '" + printable_host_text(given) + "': it is the default (--" +
             std::string(row->name) + " turns it off)";
  std::string matches;
  for (const OptionRow* row : rows)
    if (row->name.starts_with(prefix))
      matches += (matches.empty() ? "" : ", ") + std::string("--") + std::string(row->name);
  // No name has a comma in it, so a comma means at least two matches: "--no-c" at the front door
  // finds --no-clock and --no-clean-exit.
  if (matches.find(',') != std::string::npos)
    return "ambiguous option '" + printable_host_text(given) + "' (" + matches + ")";
  return "unknown option '" + printable_host_text(given) + "'";
}

// Sets what the row sets from its value; empty, or what is wrong.
std::string apply(const OptionRow& row, const char* value, ParsedOptions& parsed) {
  // A null value gets past this test only if the row has no `set`, and for those rows getopt_long
  // insists on a value; the code below can thus use `value` unchecked. "--clock" ends here, while
  // "--clock=seconds" goes on to the words.
  if (row.set && !value) {
    row.set(parsed);
    return "";
  }
  std::string bad = "bad value '" + printable_host_text(value) + "' for --" + std::string(row.name);
  if (row.take) {
    std::string wrong = row.take(parsed.options, value);
    return wrong.empty() ? "" : bad + " (" + wrong + ")";
  }
  if (!row.words.empty()) {
    for (const WordChoice& w : row.words) {
      if (w.word != value) continue;
      w.store(parsed.options);
      return "";
    }
    return bad + " (one of " + words_of(row.words) + ")";
  }
  // The whole text and nothing else: no blanks, no "+".
  const NumberRule& rule = row.number;
  // The seed and fps setters narrow the number to 32 bits or int, so they depend on the row's
  // bounds being applied here.
  std::optional<std::int64_t> number = parse_int(value, {.min = rule.low, .max = rule.high});
  if (!number) return bad + " (" + std::string(rule.wanted) + ")";
  rule.store(parsed.options, *number);
  return "";
}

}  // namespace

// Follows getopt_long's reading rules by hand and leaves argv and getopt's globals untouched. A
// bare word does not end the scan, since options may follow NAME.
bool asks_for_lock(int argc, char** argv) {
  const std::vector<const OptionRow*> rows = rows_of(front_door);
  // Dereferenced without a check: the table must keep a front door row named lock_option.
  const OptionRow* lock = *std::find_if(
      rows.begin(), rows.end(), [](const OptionRow* row) { return row->name == lock_option; });
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    // "-vL": letters up to one that takes a value, the rest of the word.
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
      for (char letter : argument.substr(1)) {
        if (letter == lock->letter) return true;
        const OptionRow* row = row_of_letter(rows, letter);
        // In "-cL" the L is the value of -c and not the lock option, so the scan of this word
        // stops at c.
        if (!row || !row->argument.empty()) break;
      }
      continue;
    }
    if (!argument.starts_with("--") || argument.size() == 2) continue;
    const std::string_view name = argument.substr(2);
    if (!lock_option.starts_with(name)) continue;
    // "--l" is shared with list and list-themes and does not count; "--lo" fits lock alone and
    // does.
    const auto sharing = std::count_if(rows.begin(), rows.end(), [&](const OptionRow* row) {
      return row->name.starts_with(name);
    });
    if (name == lock_option || sharing == 1) return true;
  }
  return false;
}

Takers takers_of(const SaverProgram& saver) {
  return saver.seeding == Seeding::clock ? clock_savers : typed_savers;
}

// Encoding and colour are emptied, not set, so that they are settled later from the environment
// unless an option names them.
Options front_defaults() {
  Options options;
  options.encoding.reset();
  options.color.reset();
  options.rate = front_rate;
  options.frames_per_second = terminal_is_vte() ? vte_frames_per_second : front_frames_per_second;
  options.alt_screen = true;
  options.any_key = true;
  options.fit = true;
  options.clean_exit = true;
  return options;
}

// Clearing first makes the last --savers on the line win. Repeated names are dropped, so a saver
// is not listed twice, and the order of first mention stays.
std::string take_savers(Options& options, std::string_view list) {
  options.savers.clear();
  for (std::size_t start = 0;;) {
    // After a final comma `start` equals the size, which substr still allows; the empty name is
    // then looked up like any other.
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, end - start);
    const SaverProgram* saver = find_saver(name);
    if (!saver)
      return "no saver named '" + printable_host_text(name) + "'; one of " + saver_names(", ");
    if (std::find(options.savers.begin(), options.savers.end(), saver) == options.savers.end())
      options.savers.push_back(saver);
    if (end == list.size()) return "";
    start = end + 1;
  }
}

std::string take_message(Options& options, std::string_view text) {
  options.message = text;
  return "";
}

ParsedOptions parse_options(int argc, char** argv, Takers takers) {
  ParsedOptions parsed;
  // Must come before the loop, so that the options given override the defaults.
  if (takers == front_door) parsed.options = front_defaults();
  const std::vector<const OptionRow*> rows = rows_of(takers);
  const std::vector<option> table = long_options(rows);
  const std::string letters = short_options(rows);
  // Returns a copy of `parsed`, with whatever was stored before the error still in it.
  auto fail = [&](std::string what) {
    parsed.action = OptionsAction::usage_error;
    parsed.error = std::move(what);
    return parsed;
  };
  optind = 0;  // start afresh, also when called again
  opterr = 0;  // the messages are ours
  for (int code; (code = getopt_long(argc, argv, letters.c_str(), table.data(), nullptr)) != -1;) {
    if (code == ':') return fail("option '" + option_name(optopt) + "' needs a value");
    const OptionRow* row = code >= first_row_code ? &row_of(code) : row_of_letter(rows, code);
    if (!row) {
      // With '?', optopt tells three cases apart: a row's code for "--help=x", the letter for an
      // unknown one-letter option, and 0 for a long name that is unknown or ambiguous. In the last
      // case the text is taken from argv, just before optind.
      if (optopt >= first_row_code)
        return fail("option '" + option_name(optopt) + "' takes no value");
      if (optopt != 0) return fail("unknown option '" + option_name(optopt) + "'");
      return fail(unknown_long_option(rows, argv[optind - 1]));
    }
    if (std::string wrong = apply(*row, optarg, parsed); !wrong.empty()) return fail(wrong);
    // Only noted here, because --lock may still follow; the verdict falls after the loop, whatever
    // the order.
    if (!row->lock_refusal.empty() && !parsed.refused_by_lock) parsed.refused_by_lock = row;
  }
  // getopt_long has moved the operands behind the options by now, so optind points at the first of
  // them.
  if (takers == front_door && optind < argc) {
    parsed.options.saver = find_saver(argv[optind]);
    if (!parsed.options.saver)
      return fail("no saver named '" + printable_host_text(argv[optind]) + "' (one of " +
                  saver_names(", ") + ")");
    ++optind;
  }
  if (optind < argc) return fail("unexpected argument '" + printable_host_text(argv[optind]) + "'");
  if (parsed.options.saver && !parsed.options.savers.empty())
    return fail("a saver's NAME cannot go with --savers, which chooses among several");
  if (const OptionRow* refused = parsed.refused_by_lock; parsed.options.lock && refused)
    return fail(std::string(refused->lock_refusal) + ": it cannot go with --" +
                std::string(refused->name));
  // A usage error wins over all of these, and their order here, not that on the command line,
  // decides: "--list --help" shows the help.
  if (parsed.asked_help)
    parsed.action = OptionsAction::help;
  else if (parsed.asked_version)
    parsed.action = OptionsAction::version;
  else if (parsed.asked_list)
    parsed.action = OptionsAction::list;
  else if (parsed.asked_themes)
    parsed.action = OptionsAction::list_themes;
  return parsed;
}

namespace {

// Where the help lines start, after the option's column.
constexpr std::size_t help_indent = 23;

// The lines of the rows that `takers` take, each beside its option.
std::string options_help(unsigned takers) {
  std::string text;
  for (const OptionRow& row : option_table) {
    if (!(row.takers & takers)) continue;
    std::string column = option_column(row);
    // "  -h, --help" is padded from 12 to 23 characters. A column over 21 keeps two blanks and
    // pushes only its own first help line to the right.
    column.resize(std::max(column.size() + 2, help_indent), ' ');
    text += column;
    for (char c : row.help)
      text += c == '\n' ? "\n" + std::string(help_indent, ' ') : std::string(1, c);
    text += "\n";
  }
  return text;
}

}  // namespace

std::string option_column(const OptionRow& row) {
  // Both forms are six characters wide, so the long names line up.
  std::string column = row.letter ? std::string("  -") + row.letter + ", " : "      ";
  column += "--" + std::string(row.name);
  // A word is given with "=" (--charset=SET), a number after a blank.
  if (row.optional_value)
    column += "[=" + std::string(row.argument) + "]";
  else if (!row.argument.empty())
    column += (row.words.empty() ? " " : "=") + std::string(row.argument);
  return column;
}

std::string usage_text(std::string_view program, const SaverProgram& saver) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n";
  text += std::string(saver.summary) + "\n";
  text += "Runs until Ctrl-C (or a key, with --any-key).\n\n";
  // Only the rows for this saver's kind of seeding, so a name with two texts shows the one that
  // applies.
  text += options_help(takers_of(saver));
  text += "\nDefaults: --charset=utf8 --color=always.\n";
  if (saver.seeding != Seeding::clock)
    text += "At the prompt, an empty answer (or 0) takes the seed " + std::to_string(default_seed) +
            ".\n";
  return text;
}

std::string front_usage_text(std::string_view program) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]... [NAME]\n";
  text +=
      "Runs the screen saver NAME, or one at random (see --list), until a key is\n"
      "pressed (with --keys, until q or Esc).\n\n";
  text += options_help(front_door);
  std::string names;
  for (const Theme& theme : themes) names += (names.empty() ? "" : ", ") + std::string(theme.name);
  text += "\nThemes: " + names + ".\n";
  return text;
}

std::string version_text(std::string_view program) {
  return std::string(program) + " (talvenik) " + std::string(talvenik_version) + "\n";
}

namespace {

// Views only: the saver and theme tables behind them must outlive the entries.
struct ListEntry {
  std::string_view name, summary;
};

// Each name, and beside it its summary, laid out from the longest name
// within 80 columns, after `indent` blanks.
std::string columns_text(std::span<const ListEntry> entries, std::size_t indent,
                         std::size_t longest) {
  constexpr std::size_t width = 80, widest_column = 40;
  // With a longest name of 6 and an indent of 2 the summaries start after 10 characters; the cap
  // keeps one very long name from squeezing them all.
  const std::size_t column = indent + std::min(longest + 2, widest_column);
  std::string text;
  for (const ListEntry& entry : entries) {
    std::string line = std::string(indent, ' ') + std::string(entry.name);
    // A name too long for the column has its summary on the lines below.
    if (line.size() + 2 > column) {
      text += line + "\n";
      line.clear();
    }
    line.resize(column, ' ');
    std::size_t words_on_line = 0;
    std::string_view rest = entry.summary;
    while (!rest.empty()) {
      std::size_t end = std::min(rest.find(' '), rest.size());
      std::string_view word = rest.substr(0, end);
      // The last word has no blank after it, and the minimum keeps remove_prefix within the text.
      rest.remove_prefix(std::min(end + 1, rest.size()));
      // A line may fill all 80 columns. A word too long for any line is not split: it stands first
      // on its line and runs over.
      if (words_on_line > 0 && line.size() + 1 + word.size() > width) {
        text += line + "\n";
        line.assign(column, ' ');
        words_on_line = 0;
      }
      if (words_on_line++ > 0) line += ' ';
      line += word;
    }
    text += line + "\n";
  }
  return text;
}

std::size_t longest_name(std::span<const ListEntry> entries) {
  std::size_t longest = 0;
  for (const ListEntry& entry : entries) longest = std::max(longest, entry.name.size());
  return longest;
}

std::vector<ListEntry> saver_entries(std::span<const SaverProgram> programs) {
  std::vector<ListEntry> entries;
  for (const SaverProgram& p : programs) entries.push_back({p.name, p.summary});
  return entries;
}

std::vector<ListEntry> theme_entries() {
  std::vector<ListEntry> entries;
  for (const Theme& theme : themes) entries.push_back({theme.name, theme.summary});
  return entries;
}

}  // namespace

std::string list_text(std::span<const SaverProgram> programs) {
  const std::vector<ListEntry> savers = saver_entries(programs);
  return columns_text(savers, 0, longest_name(savers));
}

std::string theme_list_text() {
  const std::vector<ListEntry> entries = theme_entries();
  return columns_text(entries, 0, longest_name(entries));
}

std::string front_list_text() {
  const std::vector<ListEntry> savers = saver_entries(saver_programs), kinds = theme_entries();
  // One width for both blocks, so the summaries of savers and themes start in the same column.
  const std::size_t longest = std::max(longest_name(savers), longest_name(kinds));
  return "Savers:\n" + columns_text(savers, 2, longest) + "\nThemes (--theme NAME):\n" +
         columns_text(kinds, 2, longest);
}

}  // namespace talvenik
