/*
 * These tests check fill_in and facts() on their own, then hold the repository's documents to the
 * code's values. For the documents, each text of the stated table is filled in from
 * document_facts, read against the file under the source folder, and compared after one_line has
 * levelled the blanks on both sides. The README's trail lengths need the facts of one saver at a
 * time, so they have a test of their own that looks at a single table row. When a text is not
 * found, whence adds to the failure message which constant the number came from, so that either
 * the document or the constant can be corrected.
 */
#include "tools/lists/facts.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/settings.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

// The third case holds the "@" that must stay text: one before a word that ends at a comma or a
// blank, one alone, two with nothing between, and "@1x@", whose name would start with a digit. In
// the fourth both "@ratio@" and "@other@" lack a fact, yet only "ratio" is reported, as unknown
// keeps the first.
TEST(FillIn, WritesTheValueOfEachNamedFact) {
  const Fact known[] = {{"rate", "500", ""}, {"fps", "24", ""}};
  const struct {
    std::string_view text, filled, unknown;
  } cases[] = {
      {"--rate @rate@ --fps @fps@.", "--rate 500 --fps 24.", ""},
      {"@rate@@fps@", "50024", ""},
      {"user@host, a@b c@, @ alone, @@, @1x@", "user@host, a@b c@, @ alone, @@, @1x@", ""},
      {"@rate@ and @ratio@ and @other@", "500 and @ratio@ and @other@", "ratio"},
      {"the end @", "the end @", ""},
  };
  for (const auto& c : cases) {
    const FilledIn filled = fill_in(c.text, known);
    EXPECT_EQ(filled.text, c.filled) << c.text;
    EXPECT_EQ(filled.unknown, c.unknown) << c.text;
  }
}

TEST(Facts, EachNameOnceAndEachWithItsValueAndSource) {
  // With the null saver the shared facts are checked alone; with the roster's first saver also
  // those that facts() appends when the saver has params, which could clash with a shared name.
  for (const SaverProgram* saver :
       {static_cast<const SaverProgram*>(nullptr), &saver_programs[0]}) {
    const std::vector<Fact> all = facts(saver);
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_FALSE(all[i].value.empty() || all[i].source.empty()) << all[i].name;
      // Comparing with the earlier facts alone covers each pair once. A repeated name would go
      // unnoticed otherwise, because fill_in takes the first match and never reaches the second.
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(all[i].name, all[j].name);
    }
  }
}

// Rounds to a fixed two places, so 0.9 reads "0.90"; std::to_string would give "0.900000", which
// the documents would have to repeat.
std::string two_decimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Columns come first: 80 and 25 give "80 × 25". The sign is the multiplication sign and not the
// letter x, and the documents must hold the same bytes.
std::string size_text(int cols, int rows) {
  return std::to_string(cols) + " × " + std::to_string(rows);
}

// The pages' facts, and those only the documents state: the benchmarks'
// settings and the screen model's size.
std::vector<Fact> document_facts() {
  std::vector<Fact> all = facts();
  // Settle times are cast to int, so they print as whole seconds without decimals, while the
  // floors and the ratio keep two places through two_decimals.
  const std::vector<Fact> more = {
      {"bench_steps", std::to_string(bench::default_steps), "bench/settings.hpp: default_steps"},
      {"bench_rounds", std::to_string(bench::rounds), "bench/settings.hpp: rounds"},
      {"chunk_steps", std::to_string(bench::chunk_steps), "bench/settings.hpp: chunk_steps"},
      {"null_floor", two_decimals(bench::null_floor), "bench/settings.hpp: null_floor"},
      {"pty_floor", two_decimals(bench::pty_floor), "bench/settings.hpp: pty_floor"},
      {"missed_status", std::to_string(bench::missed_status), "bench/settings.hpp: missed_status"},
      {"paced_rate", std::to_string(bench::default_rate), "bench/settings.hpp: default_rate"},
      {"paced_seconds", std::to_string(bench::default_seconds),
       "bench/settings.hpp: default_seconds"},
      {"paced_rounds", std::to_string(bench::default_rounds), "bench/settings.hpp: default_rounds"},
      {"most_of_bare", two_decimals(bench::most_of_bare), "bench/settings.hpp: most_of_bare"},
      {"terminal_settle",
       std::to_string(static_cast<int>(bench::terminal_sizes[0].settle_seconds)) + " s at " +
           size_text(bench::terminal_sizes[0].size.cols, bench::terminal_sizes[0].size.rows) +
           ", " + std::to_string(static_cast<int>(bench::terminal_sizes[1].settle_seconds)) +
           " s at " +
           size_text(bench::terminal_sizes[1].size.cols, bench::terminal_sizes[1].size.rows),
       "bench/settings.hpp: terminal_sizes"},
      {"pty_size", size_text(bench::pty_size.cols, bench::pty_size.rows),
       "bench/settings.hpp: pty_size"},
      {"terminal_sizes",
       size_text(bench::terminal_sizes[0].size.cols, bench::terminal_sizes[0].size.rows) +
           " and at " +
           size_text(bench::terminal_sizes[1].size.cols, bench::terminal_sizes[1].size.rows),
       "bench/settings.hpp: terminal_sizes"},
      {"screen_model_size", size_text(test::ScreenModel::cols, test::ScreenModel::rows),
       "tools/screen_model/screen_model.hpp: ScreenModel::cols and rows"},
  };
  // The additions go behind the shared facts, so a name used in both lists would resolve to the
  // shared one.
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Where each committed document states a number the code holds; a text
// matches whatever blanks and line ends stand between its words.
struct Stated {
  // Views of string literals, which live as long as the program. The file is relative to the
  // source folder.
  std::string_view file, text;
};
// Each text is a fragment searched for as it stands, so it may begin or stop in the middle of a
// sentence, a parenthesis or a code span. Only names that document_facts returns can be used here;
// "@trail_length@" cannot, as it exists only for a given saver. To cover a further number, add a
// row, and a fact if none holds the value yet.
constexpr Stated stated[] = {
    {"README.md", "over the @grid_cols@ × @grid_rows@ screen"},
    {"README.md", "an empty answer (just Enter) or 0 means @default_seed@."},
    {"README.md", "The terminal is assumed to be @grid_cols@ × @grid_rows@ or larger"},
    {"README.md",
     "at `--rate @front_rate@ --fps @front_frames_per_second@`: @front_rate@ steps a second "
     "gives about one colour change a second (the colour periods are @color_periods@ steps), "
     "drawn in @front_frames_per_second@ frames a second (@vte_frames_per_second@ in a VTE "
     "terminal"},
    {"README.md", "up to the last @kept_notes_kb@ kB of them)"},
    {"README.md", "`--fps N`, 1 to @most_frames_per_second@ frames a second."},
    {"README.md", "(@most_frames_per_second@ for the saver programs)"},
    {"README.md", "seen between every @unpaced_batch@ steps, at any rate."},
    {"README.md", "Esc (or @prompt_timeout_seconds@ seconds without a key) goes back"},
    {"README.md",
     "waits, in turn, @shorter_failure_delays@ s, then @longest_failure_delay_seconds@ s after "
     "every further failure"},
    {"HACKING.md", "at the default @front_rate@ steps a second"},
    {"HACKING.md", "(`Geometry`) is chosen at start, @grid_rows@ x @grid_cols@ unless told"},
    {"HACKING.md",
     "at most @most_frames_per_second@ a second for the savers' own programs and "
     "@front_frames_per_second@ for the front door (`--fps`; @vte_frames_per_second@ in a VTE "
     "terminal)"},
    {"HACKING.md",
     "wakes at most @front_frames_per_second@ times a second (@most_frames_per_second@ for the "
     "savers' own programs; @vte_frames_per_second@ in a VTE terminal"},
    {"HACKING.md", "(`tools/screen_model`, @screen_model_size@ unless given a size"},
    {"bench/README.md", "saver_bench # @bench_steps@ steps a round"},
    {"bench/README.md", "`saver_programs`, seed @default_seed@, UTF-8 output"},
    {"bench/README.md",
     "There are @bench_rounds@ rounds for each. A round runs the program from its start in "
     "chunks of @chunk_steps@ steps"},
    {"bench/README.md",
     "The floors are @null_floor@ to /dev/null and @pty_floor@ into the pty; the exit status is "
     "@missed_status@ when one is missed."},
    {"bench/README.md", "on a pseudo-terminal of @pty_size@ that it drains"},
    {"bench/README.md", "at a rate (`--rate`, @paced_rate@ steps a second unless told)"},
    {"bench/README.md", "for the given seconds of steps (@paced_seconds@ unless told)"},
    {"bench/README.md", "paced_bench --pty --rate @front_rate@ # talvenik alone on a drained pty"},
    {"bench/README.md", "in each terminal that is installed, at @terminal_sizes@"},
    {"bench/README.md", "The cases take turns in rounds (@paced_rounds@ unless told)"},
    {"bench/README.md",
     "measured over the given seconds (@paced_seconds@ unless told) once saver1's screen has "
     "filled: after @terminal_settle@ (`--settle S` for another time)"},
    {"bench/README.md", "talvenik at most @most_of_bare@ times the bare loop at the same bytes"},
    {"bench/README.md",
     "It says for each whether it holds; the exit status is @missed_status@ when one is missed."},
    {"include/talvenik/clock_seed.hpp", "(@default_seed@ if that fails)"},
};

// A file that cannot be opened gives an empty string, so a wrong name in the table shows up as a
// text the file does not say.
std::string source_text(std::string_view file) {
  std::ifstream in(std::string(TALVENIK_SOURCE_DIR) + "/" + std::string(file), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs of blanks, line ends and comment marks as one blank.
std::string one_line(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool blank = text[i] == ' ' || text[i] == '\n' || text[i] == '\t' ||
                       (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/' &&
                        (out.empty() || out.back() == ' '));
    if (!blank) {
      // A blank is added only after a character that is not one, which collapses runs and drops
      // blanks at the start; one at the end stays.
      out += text[i];
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
    // Steps over the second slash of the mark. Left to the next round it would be followed by a
    // blank, no longer look like a mark, and end up in the text.
    if (text[i] == '/' && blank) ++i;
  }
  return out;
}

// What the facts of `text` are, and where the code holds them.
std::string whence(std::string_view text, const std::vector<Fact>& known) {
  std::string out;
  // The "@" on both sides keeps a name from matching inside a longer one: "@color_period@" is not
  // found in "@color_periods@".
  for (const Fact& fact : known)
    if (text.find("@" + std::string(fact.name) + "@") != std::string_view::npos)
      out += "\n  " + std::string(fact.name) + " = " + fact.value + ", from " +
             std::string(fact.source);
  return out;
}

TEST(Facts, TheDocumentsStateTheNumbersTheCodeHolds) {
  const std::vector<Fact> known = document_facts();
  for (const Stated& s : stated) {
    const FilledIn want = fill_in(s.text, known);
    // An assertion that ends the test, because a text with a name left in it could only fail the
    // search below with a less useful message.
    ASSERT_EQ(want.unknown, "") << s.file << ": no fact named " << want.unknown;
    // Both sides go through one_line, so a document may be rewrapped freely without breaking the
    // match.
    EXPECT_NE(one_line(source_text(s.file)).find(one_line(want.text)), std::string::npos)
        << s.file << " does not say \"" << want.text << "\"" << whence(s.text, known);
  }
}

// The table of the programs says how long the trail of each saver with one is.
TEST(Facts, TheReadmeGivesEachTrailItsLength) {
  const std::string readme = source_text("README.md");
  for (const SaverProgram& saver : saver_programs) {
    // The params pointer is tested first, as a saver may have none; a length of 0 means there is
    // no trail to state.
    if (!saver.params || saver.params->trail_length == 0) continue;
    const std::string row = "| `" + std::string(saver.name) + "` |";
    const std::size_t at = readme.find(row);
    ASSERT_NE(at, std::string::npos) << "README.md has no row for " << saver.name;
    // Cuts out the one row, so another saver's equal length elsewhere in the README cannot satisfy
    // the check. If no line end follows, the count is huge and substr stops at the end of the
    // text.
    const std::string line = readme.substr(at, readme.find('\n', at) - at);
    // The saver has to be passed, since facts() without one has no trail_length and the name would
    // stay unfilled.
    const std::vector<Fact> known = facts(&saver);
    const std::string want = fill_in("the last @trail_length@ positions", known).text;
    EXPECT_NE(line.find(want), std::string::npos)
        << "README.md's row of " << saver.name << " does not say \"" << want << "\""
        << whence("@trail_length@", known);
  }
}

}  // namespace
}  // namespace talvenik
