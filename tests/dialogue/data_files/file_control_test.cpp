/*
 * Runs file_control in a child, mostly over a terminal with typed answers, and checks what the
 * user sees, what the unit is connected to and what is left on disk. run_call puts the shared
 * settings in place, makes the call, probes the unit and writes its findings to a report file,
 * which the parent reads back into an Outcome. A missing report means that the program ended
 * inside the call. Tables of Case go through one parameterised test, while the single tests after
 * them check exact bytes, screen rows, written records and FIFOs. The layout of the report is
 * fixed by the order of writes in the child, and the parent has to read it in that same order.
 */
#include "talvenik/file_control.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/data_files/data_files.hpp"
#include "support/child_options.hpp"
#include "support/child_run.hpp"
#include "support/temp_files.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"
#include "tools/screen_model/screen_model.hpp"

namespace talvenik {
namespace {

// One call of file_control and the shared settings it starts from.
struct Call {
  // "*" and a letter takes the name as given, "?" and a letter asks the user for it, and in the
  // cases here anything else is a path prefix joined in front of the name. Text after the "?" and
  // its letter is the description shown above the question.
  std::string code = {};
  // Copied into a field of name_length characters before the call. For the "?" codes it is only
  // the earlier content, which the answer replaces: "before" becomes blank after an empty answer.
  std::string name = {};
  // For a direct work file, a record holds four times this many bytes, so 3 gives 12. For the
  // other codes the cases leave it at 0, apart from the one that makes a scratch open fail.
  int record_length = 0;
  // The message "Cannot open new file" shows this number right-aligned in six columns: five blanks
  // and "7", or four blanks and "12".
  int unit = 7;
  // '?' makes *O and *A run the format step on an existing file, and the chosen code then replaces
  // it. *N leaves it as it is.
  char entry = '\0';  // the unit's entry in unit_format_codes
  // With 'P', a new file that cannot be created leads to the question whether to overwrite. With
  // NUL, the user is asked for a new name straight away.
  char overwrite = '\0';
  // The entry number is unit minus base, counted from 1. Unit 11 with base 10 has entry 1, and
  // unit 5 with base 5 has none.
  int base = 0;
  // The messages that show the name as a full field are 40 columns wide, which padded() relies on.
  std::size_t name_length = 40;
  bool line_before = false;  // a line is on the screen, still pending, before the call
};

// What the child saw after file_control returned.
struct Outcome {
  // Filled even when the call does not return, so the screen and the exit code can be checked in
  // both cases.
  test::ChildResult run;
  // Stays false when no report was written. The fields below then hold their defaults and say
  // nothing about the unit.
  bool returned = false;
  std::string name;  // right-trimmed
  bool connected = false;
  // Otherwise the format code as a number, 0 for NUL. A value of -2 means that the accessor gave
  // something other than NUL for a unit without an entry, so a case expecting -1 fails.
  int entry = -1;             // -1: the unit has no entry
  int other_entries_set = 0;  // entries of other units that are not NUL
  // 0 when a line was read, otherwise end_of_file or read_fails.
  int read_status = 0;        // of reading the unit's first line
  std::string first_line;     // right-trimmed
  // This tells the kinds of connection apart: a file read by lines gives read_fails, while a new
  // work file gives end_of_file, because its record 1 has not been written.
  int direct_status = 0;      // of reading record 1 as a direct unit
  std::string extra;          // what the test's own check wrote
};

// Cuts blanks only, so a tab or a control byte at the end stays. In "a b  " the last other
// character is at index 2, and three characters are kept.
std::string right_trimmed(std::string_view text) {
  // An empty text or one of blanks alone gives npos here, and the result is empty.
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// A folder with the files the cases open:
//   old.dat    an existing file with one line
//   plain.dat  three lines of no recognised format
//   marked.dat lines ending with "~" (recognised as C)
//   Mixed.dat  a name in mixed case
//   empty.dat  no lines
//   regular    a regular file, so "regular/x.dat" cannot be created
//   sub/       an empty folder
void fill_folder(const test::TempFolder& folder) {
  // An existing folder serves two purposes: it cannot be opened as a file, and a path prefix can
  // create a file in it.
  std::filesystem::create_directory(folder.file("sub"));
  // The parameterised test compares this content after every case, so no case may choose old.dat
  // to be overwritten.
  test::write_file(folder.file("old.dat"), "old line\r\n");
  test::write_file(folder.file("plain.dat"), test::read_file(test::fixture("three_lf.dat")));
  test::write_file(folder.file("marked.dat"), test::read_file(test::fixture("tilde_end.dat")));
  test::write_file(folder.file("Mixed.dat"), "mixed\r\n");
  test::write_file(folder.file("empty.dat"), "");
  test::write_file(folder.file("regular"), "not a folder\r\n");
}

using ExtraCheck = std::function<void(const Call&, std::ostream&)>;

// Runs the call in a child over a terminal in `folder`, typing `typed`.
Outcome run_call(const test::TempFolder& folder, const Call& call, const std::string& typed,
                 const ExtraCheck& extra = {}, std::vector<std::string> env = {}) {
  test::ChildOptions options = test::child_options(typed, folder.path().string(), test::Via::pty);
  options.env = std::move(env);
  // A call that asks for more than the case typed would keep waiting. The limit turns that into a
  // failed check on timed_out.
  options.timeout_seconds = 10;
  const std::string report_path = folder.file("report");
  // Some tests call run_call several times in one folder. A report left from an earlier call would
  // make a program that ended look as if it had returned.
  std::filesystem::remove(report_path);

  Outcome outcome;
  outcome.run = test::run_child(
      [&] {
        // The encoding is set first, then the console, and both come before any output of the
        // child.
        terminal_init(Encoding::cp437);
        console_init();
        // The leading blank does not reach the screen: the tests expect the output to begin with
        // "previous line".
        if (call.line_before) console_write({" previous line"}, Stay::no);
        unit_base = call.base;
        // The settings are assigned in the child, just before the call that depends on them.
        overwrite_mode = call.overwrite;
        // The wider type keeps the subtraction from overflowing, whatever the two int values are.
        const long long number = static_cast<long long>(call.unit) - call.base;
        const bool has_entry = number >= 1 && number <= 76;
        // The 0 used without an entry is only a filler. Each later use of own is guarded by
        // has_entry, so the first entry is not mistaken for this unit's.
        const std::size_t own = has_entry ? static_cast<std::size_t>(number - 1) : 0;
        // Without this guard, a unit such as 77 would write past the entries.
        if (has_entry) unit_format_codes[own] = call.entry;
        // The field is a plain vector so that its length can come from the case and need not be
        // known at compile time.
        std::vector<char> name(call.name_length);
        assign_text(name, call.name);

        // When the program ends in here, nothing below runs and no report file appears.
        file_control(call.unit, name, call.record_length, call.code);

        std::ofstream report(report_path);
        // The whole field goes on one line, trailing blanks included, and the parent trims it.
        // Tabs in a name survive, but a line feed would shift everything after it.
        report << std::string_view(name.data(), name.size()) << '\n';
        report << unit_is_connected(call.unit) << '\n';
        // Read through the accessor, which gives NUL for a unit without an entry.
        const char kept = unit_format_code(call.unit);
        // The cast makes the code a number rather than a character, so NUL and blank can be read
        // back with >>.
        report << (has_entry ? static_cast<int>(kept) : kept == '\0' ? -1 : -2) << '\n';
        // Counts entries that belong to other units. For a unit without an entry, each entry that
        // is set counts, so a code stored under a wrong number is noticed.
        int others = 0;
        for (std::size_t i = 0; i < unit_format_codes.size(); ++i) {
          if (unit_format_codes[i] != '\0' && !(has_entry && i == own)) ++others;
        }
        report << others << '\n';
        FixedText<80> line;
        // The read starts wherever the call left the unit. Getting the first line therefore also
        // shows that the format step, which reads ahead for its preview, went back to the start.
        const int status = unit_read_line(call.unit, line);
        report << status << '\n' << line.view() << '\n';
        // The same buffer can be used again because its text has already gone into the report. The
        // status is what counts here.
        report << unit_read_direct(call.unit, 1, line) << '\n';
        // Runs last, because a check may rewind, overwrite or close the unit, which would spoil
        // the probes above.
        if (extra) extra(call, report);
        // Leaving the lambda destroys the stream, which writes out and closes the report before
        // the parent looks for it.
        return 0;
      },
      options);

  std::ifstream report(report_path);
  std::string line;
  // A file that does not exist fails here just like an empty one, and the outcome keeps returned
  // at false.
  if (!std::getline(report, line)) return outcome;
  outcome.returned = true;
  outcome.name = right_trimmed(line);
  // The numbers are read in the order in which they were written. The last >> stops in front of
  // its line end.
  report >> outcome.connected >> outcome.entry >> outcome.other_entries_set >> outcome.read_status;
  // Takes only the line end left behind the number. Without it, the next getline would give an
  // empty string instead of the unit's first line.
  std::getline(report, line);
  std::getline(report, line);
  outcome.first_line = right_trimmed(line);
  report >> outcome.direct_status;
  // Again drops the line end after a number, so that extra begins exactly with what the check
  // wrote.
  std::getline(report, line);
  std::ostringstream rest;
  // Without a check there is nothing left to copy. The insertion then sets the fail state of rest,
  // but str() still gives an empty string.
  rest << report.rdbuf();
  outcome.extra = rest.str();
  return outcome;
}

// Also the result of reading an empty scratch file, a newly created file or a work file without
// records.
constexpr int end_of_file = -1;
// What a read gives for a unit that is not connected, or for a direct read from a file connected
// for lines.
constexpr int read_fails = 1;

// Asked for the codes ?O and ?N, which open a file that has to exist.
const std::string input_question = " ... Name of EXISTING INPUT file => ";
// Asked for the other letters after "?", as the cases with ?A, ?D, ?F and ?W show, even where the
// letter then opens nothing.
const std::string output_question = " ... Name  of  NEW  OUTPUT  file => ";
// The question of the recovery after a file could not be created. It comes again until a new file
// can be opened or the user ends the program with a slash.
const std::string new_name_question = "  ... Name of NEW file to create => ";
// Shown after a file the user named could not be opened or read. An empty line goes on, and any
// other line is run as a command before the question returns.
const std::string pause_message =
    "Pause - Please enter a blank line (to continue) or a DOS command.";
// The start of the format step's name line. Where a case lists it under not_shown, it checks that
// the step did not run at all.
const std::string name_line = std::string(15, ' ') + "file ";
// The capitals matter: searching for "FORMAT" finds this menu question but not the line "Format is
// ..., correct?".
const std::string menu_question = "    Enter code for FORMAT of file => ";

// Gives the name as the messages show a whole field: "missing.dat" has 11 characters and gets 29
// blanks. The name must not be longer than 40 characters, since the unsigned difference would wrap
// to a huge count.
std::string padded(std::string_view name) {
  return std::string(name) + std::string(40 - name.size(), ' ');
}

// The defaults describe a call that returns without opening anything, so a case names only what
// differs. Cases that open a file must set connected and read_status themselves.
struct Case {
  // Names the case in failure messages, so it should say which rule the case checks.
  const char* what = "";
  Call call = {};
  // Everything the user types during the call, in order, each answer ended by "\n".
  std::string typed = {};
  bool returns = true;  // false: the program ends inside the call
  // A call that returns ends the child with 0. So does a slash typed at a question, while a failed
  // open that ends the program gives 1.
  int exit_code = 0;
  // Searched for in the raw output and not in screen rows, so line ends are "\r\n" and blanks at
  // the end of a line count.
  std::vector<std::string> shown = {};
  std::vector<std::string> not_shown = {};
  // When this is false, direct_status is not compared.
  bool connected = false;
  std::string first_line = {};  // with read_status 0, else the file reads nothing
  int read_status = read_fails;
  int direct_status = read_fails;  // of reading record 1 as a direct unit
  // Without a value the name is not compared. An empty string is different: it demands that the
  // field came back blank.
  std::optional<std::string> name = {};
  // Left out where the code stored for the unit is not the point of the case.
  std::optional<int> entry = {};                          // -1: the unit has none
  std::vector<std::string> made = {};                     // files that exist afterwards
  std::vector<std::string> absent = {};                   // files that do not
  // Catches a question that is repeated or left out, which a plain search would miss. After a
  // rejected first file, input_question has to appear twice.
  std::vector<std::pair<std::string, int>> counted = {};  // how often a piece is shown
};

// GoogleTest finds this function by the type of its argument and would otherwise print the bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class FileControlTest : public testing::TestWithParam<Case> {};

TEST_P(FileControlTest, OpensOrAsksAsTheCodeSays) {
  const Case& c = GetParam();
  // A fresh folder for each case, because files made or overwritten by one would change how the
  // next opens.
  test::TempFolder folder;
  fill_folder(folder);
  const Outcome outcome = run_call(folder, c.call, c.typed);
  const std::string& out = outcome.run.out;
  // Adds the whole screen and stderr to each failure below, since the child is gone by then and
  // cannot be asked again.
  SCOPED_TRACE(std::string(c.what) + "\nscreen:\n" + out + "\nstderr:\n" + outcome.run.err);

  EXPECT_FALSE(outcome.run.timed_out);
  EXPECT_EQ(outcome.run.exit_code, c.exit_code);
  EXPECT_EQ(outcome.returned, c.returns);
  for (const std::string& piece : c.shown) EXPECT_NE(out.find(piece), std::string::npos) << piece;
  for (const std::string& piece : c.not_shown)
    EXPECT_EQ(out.find(piece), std::string::npos) << piece;
  // After a program that ended inside the call, the outcome holds only defaults, and comparing
  // them would prove nothing.
  if (c.returns) {
    EXPECT_EQ(outcome.connected, c.connected);
    EXPECT_EQ(outcome.read_status, c.read_status);
    // Only a successful read gives a line worth comparing.
    if (c.read_status == 0) {
      EXPECT_EQ(outcome.first_line, c.first_line);
    }
    if (c.connected) {
      EXPECT_EQ(outcome.direct_status, c.direct_status);
    }
    if (c.name) {
      EXPECT_EQ(outcome.name, *c.name);
    }
    if (c.entry) {
      EXPECT_EQ(outcome.entry, *c.entry);
    }
    // Checked for each call that returns, whichever code it used.
    EXPECT_EQ(outcome.other_entries_set, 0) << "another unit's entry changed";
  }
  // The counts look at the whole output, so a piece that also occurs inside other text is counted
  // there too.
  for (const auto& [piece, times] : c.counted)
    EXPECT_EQ(test::count_of(out, piece), times) << piece;
  for (const std::string& file : c.made)
    EXPECT_TRUE(std::filesystem::exists(folder.file(file))) << file;
  // Shows that a rejected name left nothing behind, and that a work file did not take the name it
  // was given.
  for (const std::string& file : c.absent)
    EXPECT_FALSE(std::filesystem::exists(folder.file(file))) << file;
  // Holds for all cases, including those that offer old.dat as a new file and then answer N to
  // overwriting it.
  EXPECT_EQ(test::read_file(folder.file("old.dat")), "old line\r\n") << "an existing file changed";
}

// Named opens whose name the program gives.
INSTANTIATE_TEST_SUITE_P(
    Named, FileControlTest,
    testing::Values(
        Case{.what = "*O opens an existing file",
             .call = {.code = "*O", .name = "plain.dat"},
             .typed = "",
             .not_shown = {name_line, "FORMAT"},
             .connected = true,
             .first_line = "first",
             .read_status = 0},
        Case{.what = "*O on a missing file says so and ends the program",
             .call = {.code = "*O", .name = "missing.dat"},
             .typed = "",
             .returns = false,
             .exit_code = 1,
             .shown = {"Cannot open file " + padded("missing.dat") + "\r\n" + std::string(19, ' ') +
                       "Exit \a"}},
        Case{.what = "*N on a folder cannot open it either",
             .call = {.code = "*N", .name = "sub"},
             .typed = "",
             .returns = false,
             .exit_code = 1,
             .shown = {"Cannot open file " + padded("sub"), "Exit \a"}},
        Case{.what = "*N on a missing file says so and ends the program",
             .call = {.code = "*N", .name = "missing.dat"},
             .typed = "",
             .returns = false,
             .exit_code = 1,
             .shown = {"Cannot open file missing.dat", "Exit \a"}},
        Case{.what = "a name of blanks opens nothing",
             .call = {.code = "*O", .name = ""},
             .typed = "",
             .not_shown = {"Cannot"}},
        Case{.what = "a name after two blanks opens nothing",
             .call = {.code = "*A", .name = "  plain.dat"},
             .typed = "",
             .not_shown = {"Cannot"}},
        Case{.what = "one leading blank and embedded blanks and tabs are packed out",
             .call = {.code = "*N", .name = " pla\tin .dat"},
             .typed = "",
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .name = " pla\tin .dat"},
        Case{.what = "*N never runs the format step, whatever the entry",
             .call = {.code = "*N", .name = "plain.dat", .entry = '?'},
             .typed = "",
             .not_shown = {name_line, "FORMAT"},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = '?'},
        Case{.what = "*O with the entry ? shows the name line and the menu",
             .call = {.code = "*O", .name = "marked.dat", .entry = '?'},
             .typed = "\n",
             .shown = {std::string(15, ' ') + "file " + padded("marked.dat"),
                       "Format is Compact or Precision, correct?  <Y>/N => "},
             .connected = true,
             .first_line = "ABC1 1950 1012 987 1043 ~",
             .read_status = 0,
             .entry = 'C'},
        Case{.what = "after the menu's rewinds, the close choice reopens the same file, once",
             .call = {.code = "*O", .name = "plain.dat", .entry = '?'},
             .typed = "\\\n",
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = '|',
             .counted = {{"file " + padded("plain.dat"), 1}, {menu_question, 1}}},
        Case{.what = "*A appends to an existing file, with the menu for the entry ?",
             .call = {.code = "*A", .name = "plain.dat", .entry = '?'},
             .typed = "1\n",
             .shown = {menu_question},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = '1'},
        Case{.what = "*A on a missing file creates it without a word",
             .call = {.code = "*A", .name = "new.dat", .entry = '?'},
             .typed = "",
             .not_shown = {"Cannot", name_line},
             .connected = true,
             .read_status = end_of_file,
             .entry = '?',
             .made = {"new.dat"}},
        Case{.what = "*A that cannot create either leaves the unit unconnected",
             .call = {.code = "*A", .name = "nodir/x.dat"},
             .typed = "",
             .not_shown = {"Cannot"}},
        Case{.what = "*L on an existing file asks for a new name",
             .call = {.code = "*L", .name = "old.dat"},
             .typed = "new.dat\n",
             .shown = {"Cannot open new file old.dat     7\r\n" + new_name_question},
             .not_shown = {"Overwrite"},
             .connected = true,
             .read_status = end_of_file,
             .name = "old.dat",
             .made = {"new.dat"}},
        Case{.what = "*F creates a new file",
             .call = {.code = "*F", .name = "fresh.dat"},
             .typed = "",
             .not_shown = {"Cannot"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"fresh.dat"}},
        Case{.what = "the recovery asks until a file can be created",
             .call = {.code = "*L", .name = "old.dat", .unit = 12},
             .typed = "nodir/x.dat\nregular/x.dat\ngood.dat\n",
             .shown = {"Cannot open new file old.dat    12",
                       "Cannot open new file nodir/x.dat    12",
                       "Cannot open new file regular/x.dat    12"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"good.dat"},
             .absent = {"nodir"}},
        Case{.what = "with overwrite mode P an empty answer overwrites the file",
             .call = {.code = "*L", .name = "plain.dat", .overwrite = 'P'},
             .typed = "\n",
             .shown = {"Cannot open new file plain.dat     7\r\n"
                       "Overwrite existing file or give new file name\r\n"
                       "Overwrite existing file?  <Y>/N => "},
             .not_shown = {"Name of NEW"},
             .connected = true,
             .first_line = "first",
             .read_status = 0},
        Case{.what = "with overwrite mode P the answer N asks for the new name",
             .call = {.code = "*L", .name = "old.dat", .overwrite = 'P'},
             .typed = "n\nother.dat\n",
             .shown = {"Overwrite existing file?  <Y>/N => ", new_name_question},
             .connected = true,
             .read_status = end_of_file,
             .made = {"other.dat"}},
        Case{.what = "with overwrite mode P a name that fails asks again",
             .call = {.code = "*L", .name = "old.dat", .overwrite = 'P'},
             .typed = "n\nnodir/x.dat\n\nn\nfine.dat\n",
             .shown = {"Cannot open new file nodir/x.dat     7"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"fine.dat"}},
        Case{.what = "*D connects a direct work file and names nothing",
             .call = {.code = "*D", .name = "work.dat", .record_length = 4},
             .typed = "",
             .not_shown = {"Cannot"},
             .connected = true,
             .read_status = end_of_file,
             .direct_status = end_of_file,
             .absent = {"work.dat"}},
        Case{.what = "*D with a record length past 16382 needs a new file",
             .call = {.code = "*D", .name = "work.dat", .record_length = 16383},
             .typed = "made.dat\n",
             .shown = {"Cannot open new file work.dat     7"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"made.dat"}},
        Case{.what = "*D with a huge record length fails; so does every new file",
             .call = {.code = "*D", .name = "work.dat", .record_length = 1 << 30},
             .typed = "made.dat\n/\n",
             .returns = false,
             .shown = {"Cannot open new file work.dat     7"},
             .absent = {"made.dat"},
             .counted = {{new_name_question, 2}}},
        Case{.what = "*D with record length 0 needs a new file",
             .call = {.code = "*D", .name = "", .record_length = 0},
             .typed = "made.dat\n",
             .shown = {"Cannot open new file      7"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"made.dat"}},
        Case{.what = "a path prefix of blanks creates the name itself",
             .call = {.code = "        ", .name = "out.dat"},
             .typed = "",
             .connected = true,
             .read_status = end_of_file,
             .made = {"out.dat"}},
        Case{.what = "a path prefix is joined in front of the name",
             .call = {.code = "sub\\    ", .name = "out.dat"},
             .typed = "",
             .not_shown = {"Cannot"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"sub/out.dat"}},
        Case{.what = "a path prefix that cannot be created needs a new name",
             .call = {.code = "nodir/  ", .name = "x.dat"},
             .typed = "ok.dat\n",
             .shown = {"Cannot open new file nodir/x.dat     7"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"ok.dat"}},
        Case{.what = "another drive than C does not exist here",
             .call = {.code = "D:      ", .name = "x.dat"},
             .typed = "ok.dat\n",
             .shown = {"Cannot open new file D:x.dat     7"},
             .connected = true,
             .read_status = end_of_file,
             .made = {"ok.dat"}},
        Case{.what = "an unknown letter opens nothing",
             .call = {.code = "*X", .name = "plain.dat"},
             .typed = ""},
        Case{.what = "letters are compared exactly",
             .call = {.code = "*o", .name = "plain.dat"},
             .typed = ""}));

// Codes whose file name is asked from the user.
INSTANTIATE_TEST_SUITE_P(
    Asked, FileControlTest,
    testing::Values(
        Case{.what = "an empty answer connects a scratch file",
             .call = {.code = "?OPick a data file", .name = "before"},
             .typed = "\n",
             .shown = {"Pick a data file\r\n" + input_question},
             .not_shown = {name_line, "FORMAT"},
             .connected = true,
             .read_status = end_of_file,
             .name = ""},
        Case{.what = "a leading blank opens a scratch file but reaches the name",
             .call = {.code = "?O"},
             .typed = " plain.dat\n",
             .connected = true,
             .read_status = end_of_file,
             .name = " plain.dat"},
        Case{.what = "a missing file: the message, the pause, the question again",
             .call = {.code = "?ORead from"},
             .typed = "missing.dat\n\nplain.dat\n\n",
             .shown = {"Cannot open file " + padded("missing.dat") + "\r\n" + pause_message},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .name = "plain.dat",
             .entry = 'C',
             .counted = {{"Read from\r\n" + input_question, 2}}},
        Case{.what = "a command typed at the pause runs before the question comes again",
             .call = {.code = "?N"},
             .typed = "missing.dat\ntouch ran.txt\nold.dat\n",
             .connected = true,
             .first_line = "old line",
             .read_status = 0,
             .name = "old.dat",
             .made = {"ran.txt"},
             .counted = {{input_question, 2}}},
        Case{.what = "?O on an empty file records | for the unit",
             .call = {.code = "?O"},
             .typed = "empty.dat\n",
             .shown = {"\r\n\r\n" + name_line + padded("empty.dat")},
             .not_shown = {"First", "FORMAT"},
             .connected = true,
             .read_status = end_of_file,
             .entry = '|'},
        Case{.what = "?N on an existing file returns at once",
             .call = {.code = "?N"},
             .typed = "plain.dat\n",
             .not_shown = {name_line, "FORMAT"},
             .connected = true,
             .first_line = "first",
             .read_status = 0},
        Case{.what = "?O always runs the format step; the close choice asks again",
             .call = {.code = "?O"},
             .typed = "plain.dat\n\\\nold.dat\n\n",
             .connected = true,
             .first_line = "old line",
             .read_status = 0,
             .name = "old.dat",
             .entry = 'C',
             .counted = {{input_question, 2},
                         {"file " + padded("plain.dat"), 1},
                         {"file " + padded("old.dat"), 1},
                         {menu_question, 2}}},
        Case{.what = "the answer keeps its case and its blanks; the open packs them out",
             .call = {.code = "?O"},
             .typed = "Mi xed.dat\n\n",
             .shown = {"file " + padded("Mixed.dat")},
             .connected = true,
             .first_line = "mixed",
             .read_status = 0,
             .name = "Mi xed.dat"},
        Case{.what = "?A on a missing file in a missing folder: the recovery, no menu",
             .call = {.code = "?A"},
             .typed = "nodir/x.dat\nmade.dat\n",
             .shown = {output_question, "Cannot open new file nodir/x.dat     7"},
             .not_shown = {"FORMAT"},
             .connected = true,
             .read_status = end_of_file,
             .name = "nodir/x.dat",
             .made = {"made.dat"}},
        Case{.what = "?A on an existing file runs the format step",
             .call = {.code = "?A"},
             .typed = "plain.dat\n-\n",
             .shown = {menu_question},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = '-'},
        Case{.what = "?L on an existing file asks for a new name",
             .call = {.code = "?L"},
             .typed = "old.dat\nnew.dat\n",
             .shown = {"Cannot open new file old.dat     7\r\n" + new_name_question},
             .connected = true,
             .read_status = end_of_file,
             .name = "old.dat",
             .made = {"new.dat"}},
        Case{.what = "?D connects the work file whatever the name",
             .call = {.code = "?D", .record_length = 2},
             .typed = "any.dat\n",
             .shown = {output_question},
             .connected = true,
             .read_status = end_of_file,
             .direct_status = end_of_file,
             .name = "any.dat",
             .absent = {"any.dat"}},
        Case{.what = "another letter asks and opens nothing",
             .call = {.code = "?W"},
             .typed = "any.dat\n",
             .shown = {output_question},
             .name = "any.dat",
             .absent = {"any.dat"}},
        Case{.what = "another letter with an empty answer still connects a scratch file",
             .call = {.code = "?S"},
             .typed = "\n",
             .connected = true,
             .read_status = end_of_file},
        Case{.what = "a failed scratch open ends the program with the run-time error",
             .call = {.code = "?O", .record_length = 70000},
             .typed = "\n",
             .returns = false,
             .exit_code = 1,
             .shown = {"record length"}},
        Case{.what = "a slash at the question ends the program",
             .call = {.code = "?O"},
             .typed = "/\n",
             .returns = false}));

// Units whose number lies outside unit_format_codes skip the format step.
INSTANTIATE_TEST_SUITE_P(
    Entries, FileControlTest,
    testing::Values(
        Case{.what = "unit 77 has no entry",
             .call = {.code = "?O", .unit = 77},
             .typed = "plain.dat\n",
             .not_shown = {name_line, "FORMAT"},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = -1},
        Case{.what = "the unit equal to unit_base has no entry",
             .call = {.code = "*O", .name = "plain.dat", .unit = 5, .base = 5},
             .typed = "",
             .not_shown = {"FORMAT"},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = -1},
        Case{.what = "unit 76 has the last entry",
             .call = {.code = "?O", .unit = 76},
             .typed = "plain.dat\nv\n",
             .shown = {menu_question},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = 'V'},
        Case{.what = "unit_base moves the entries",
             .call = {.code = "*O", .name = "plain.dat", .unit = 11, .entry = '?', .base = 10},
             .typed = "2\n",
             .shown = {menu_question},
             .connected = true,
             .first_line = "first",
             .read_status = 0,
             .entry = '2'}));

// The folder stays empty because each case answers with an empty line, which connects a scratch
// file and needs no existing one.
TEST(FileControlQuestionTest, TheDescriptionAndTheQuestionToTheByte) {
  test::TempFolder folder;
  // A missing description still takes up its line, so "?O" gives two empty lines between the
  // earlier text and the question. Blanks at the end of a description are kept.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"?O", "previous line\r\n\r\n\r\n" + input_question},
      {"?OChoose the data file  ",
       "previous line\r\n\r\nChoose the data file  \r\n" + input_question},
      {"?F", "previous line\r\n\r\n\r\n" + output_question}};
  for (const auto& [code, bytes] : cases) {
    // The pending line shows that the call ends the current line before it writes its own.
    const Outcome outcome = run_call(folder, {.code = code, .line_before = true}, "\n");
    // Equality, not a search: nothing may follow the question, and the empty answer itself adds no
    // bytes.
    EXPECT_EQ(outcome.run.out, bytes) << code;
  }
}

TEST(FileControlScreenTest, ThePreviewHeaderStandsInFrontOfTheName) {
  test::TempFolder folder;
  fill_folder(folder);
  // The second, empty answer accepts the recognised format, so the run stops after the question in
  // the last expected row.
  const Outcome outcome =
      run_call(folder, {.code = "?OData file", .line_before = true}, "marked.dat\n\n");
  // The header is judged by where it ends up on the screen, since the order of the bytes alone
  // does not show what covers what.
  test::ScreenModel screen;
  screen.feed(outcome.run.out);
  std::vector<std::string> rows;
  for (int r = 1; r <= test::ScreenModel::rows; ++r) rows.push_back(screen.row_trimmed(r));
  // The header has 20 columns, just as many as the 15 blanks and "file " of the name line, so it
  // replaces them and the name stays at column 21. It says 8 lines even though the preview shows
  // two. What was typed does not appear, so the fourth row ends at "=>".
  const std::vector<std::string> expected{
      "previous line",
      "",
      "Data file",
      " ... Name of EXISTING INPUT file =>",
      "",
      "___First  8 lines___marked.dat",
      "ABC1 1950 1012 987 1043 ~",
      "ABC1 1960 1005 1019 990 ~",
      "....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....",
      "Format is Compact or Precision, correct?  <Y>/N =>"};
  // Must stop the test on failure, because the next statement takes that many rows from the
  // vector.
  ASSERT_GE(rows.size(), expected.size());
  // Only the rows from the top down to the question are compared.
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + expected.size()), expected)
      << outcome.run.out;
}

// A name is written back as the user or the program gave it, but no control
// byte of it reaches the terminal: each shows as "_".
TEST(FileControlScreenTest, ControlBytesOfANameShowAsUnderscores) {
  // Each case takes a different route by which a name reaches the screen: a failed open, a failed
  // creation and the format step.
  struct NameCase {
    const char* what;
    Call call;
    std::string typed;
    std::string shown;
  } cases[] = {
      {"cannot open",
       {.code = "*O", .name = "a\x1b[2Jb\a.dat"},
       "",
       "Cannot open file " + padded("a_[2Jb_.dat") + "\r\n"},
      {"cannot open new",
       {.code = "*L", .name = "nodir\x1b[2J/x.dat"},
       "new.dat\n",
       "Cannot open new file nodir_[2J/x.dat     7\r\n"},
      {"the format step's name line",
       {.code = "*O", .name = "mark\x1b[7m.dat", .entry = '?'},
       "\n",
       "file " + padded("mark_[7m.dat")},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    // The file's real name contains the escape byte. The open has to use the name unchanged while
    // the screen shows "_" in its place.
    test::write_file(folder.file("mark\x1b[7m.dat"),
                     test::read_file(test::fixture("tilde_end.dat")));
    const Outcome outcome = run_call(folder, c.call, c.typed);
    // One underscore stands for each control byte, so the width stays the same and padded() can be
    // used on the shown form.
    EXPECT_NE(outcome.run.out.find(c.shown), std::string::npos) << outcome.run.out;
    // Only the escape byte is ruled out for the whole output. The bell cannot be, because the
    // "Exit" message sends one itself.
    EXPECT_EQ(outcome.run.out.find('\x1b'), std::string::npos) << outcome.run.out;
  }
}

// A line longer than any record: the user's file cannot be read, so the
// user is told why and asked again; a file the program named ends it with
// the run-time error, on a line of its own.
TEST(FileControlUnreadableTest, ALineTooLongForTheFormatStep) {
  test::TempFolder folder;
  // The second line has 70000 characters, more than the 65530 a record may hold. The first is
  // short, so the open succeeds and only reading on for the format step fails.
  test::write_file(folder.file("long.dat"), "first\r\n" + std::string(70000, 'x') + "\r\n");
  test::write_file(folder.file("old.dat"), "old line\r\n");
  const std::string why = "a line is longer than the record length 65530";

  // The answers in order: the unreadable file, an empty line at the pause, a file that can be
  // read, and an empty line that accepts its format.
  const Outcome asked = run_call(folder, {.code = "?OData file"}, "long.dat\n\nold.dat\n\n");
  EXPECT_TRUE(asked.returned) << asked.run.out;
  EXPECT_EQ(asked.first_line, "old line");
  const std::string refused = "\r\nCannot read file long.dat: " + why + "\r\n" + pause_message;
  EXPECT_NE(asked.run.out.find(refused), std::string::npos) << asked.run.out;
  // The search starts at the refusal, because the same question already stands in front of it from
  // the first time.
  EXPECT_NE(asked.run.out.find(input_question, asked.run.out.find(refused)), std::string::npos)
      << "asked again";

  // The entry '?' is what makes *O run the format step and so reach the long line.
  const Outcome named = run_call(folder, {.code = "*O", .name = "long.dat", .entry = '?'}, "");
  EXPECT_FALSE(named.returned);
  EXPECT_EQ(named.run.exit_code, 1);
  const std::size_t message = named.run.out.find("talvenik: cannot read unit 7");
  // Has to stop the test when the message is missing, since the position is used to cut out the
  // two characters before it.
  ASSERT_NE(message, std::string::npos) << named.run.out;
  // The two characters before the message are a line end, so it does not continue the line the
  // format step had begun.
  EXPECT_EQ(named.run.out.substr(message - 2, 2), "\r\n") << named.run.out;
}

TEST(FileControlOverwriteTest, TheOverwrittenFileHoldsOnlyWhatIsWrittenNow) {
  test::TempFolder folder;
  fill_folder(folder);
  // The answer "y" overwrites plain.dat under its own name. Other cases give an empty answer,
  // which means the same.
  const Outcome outcome = run_call(folder, {.code = "*L", .name = "plain.dat", .overwrite = 'P'},
                                   "y\n", [](const Call& call, std::ostream&) {
                                     // run_call has already read from the unit by now, so without
                                     // the rewind the record would not become the first one.
                                     unit_rewind(call.unit);
                                     unit_write_record(call.unit, "fresh");
                                     unit_close(call.unit, true);
                                   });
  EXPECT_TRUE(outcome.returned);
  // The whole content is compared, so any old line left after the new record would show. The
  // record gets its CR LF from the write.
  EXPECT_EQ(test::read_file(folder.file("plain.dat")), "fresh\r\n");
}

TEST(FileControlWorkFileTest, RecordsAreFourTimesTheRecordLength) {
  test::TempFolder folder;
  // Record length 3 gives records of 12 bytes, so the first write just fits and the second is one
  // byte too long.
  const Outcome outcome = run_call(
      folder, {.code = "*D", .record_length = 3}, "", [](const Call& call, std::ostream& out) {
        // A chain of << is evaluated from left to right since C++17, so record 1 is written before
        // record 2 and the statuses stand in that order.
        out << unit_write_direct(call.unit, 1, std::string(12, 'x')) << ' '
            << unit_write_direct(call.unit, 2, std::string(13, 'x'));
      });
  // 0 is the write that fitted and 1 the one that failed.
  EXPECT_EQ(outcome.extra, "0 1");
}

// Several path-prefix opens in one run: first_out_unit keeps the first unit
// whose joined name holds ".OUT" in capitals.
TEST(FileControlPathPrefixTest, FirstOutUnitIsSetOnce) {
  test::TempFolder folder;
  // Calls run_child directly, because the four opens must share one process: run_call makes a
  // single call in each child, and a value kept between calls could not be seen.
  const test::ChildResult result = test::run_child(
      [] {
        terminal_init(Encoding::cp437);
        console_init();
        std::string seen;
        // The order matters. "small.out" comes first to show that small letters do not count, and
        // "B.OUT" follows "A.OUT" to show that a later match changes nothing.
        const std::vector<std::pair<int, std::string>> opens{
            {21, "small.out"}, {22, "A.OUT"}, {23, "B.OUT"}, {24, "C.DAT"}};
        for (const auto& [unit, file] : opens) {
          FixedText<40> name(file);
          // Eight blanks are an empty path prefix, so each file is created under its own name in
          // the working folder.
          file_control(unit, name, 0, "        ");
          // Notes the value after every open, with "+" for a connected unit. The result is 0 after
          // "small.out", 22 after "A.OUT", and still 22 after the other two.
          seen += std::to_string(first_out_unit) + (unit_is_connected(unit) ? "+ " : "- ");
        }
        // The line feed in front lets the parent search for the list from its very beginning.
        console().write_direct("\n" + seen);
        return 0;
      },
      test::child_options("", folder.path().string()));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("\n0+ 22+ 22+ 22+ "), std::string::npos) << result.out;
  for (const char* file : {"small.out", "A.OUT", "B.OUT", "C.DAT"})
    EXPECT_TRUE(std::filesystem::exists(folder.file(file))) << file;
}

TEST(FileControlPathPrefixTest, ADriveLetterAndColonOpenOnThatDrive) {
  test::TempFolder folder;
  // Only the configuration folder is made here. The folder inside it that stands for drive C has
  // to come from the open itself.
  std::filesystem::create_directory(folder.file("config"));
  // The empty braces mean that there is no extra check. The variable makes drive C lie in this
  // test's folder.
  const Outcome outcome = run_call(folder, {.code = "C:      ", .name = "T.DAT"}, "", {},
                                   {"XDG_CONFIG_HOME=" + folder.file("config")});
  EXPECT_TRUE(outcome.connected) << outcome.run.out;
  // Drive C is the folder "talvenik" below XDG_CONFIG_HOME, and the name is created there without
  // its drive.
  EXPECT_TRUE(std::filesystem::exists(folder.file("config/talvenik/T.DAT")));
}

// A FIFO has no lines to read and may lack its other end: whether the user
// may write it or only read it, the open neither waits for a peer nor
// succeeds.
TEST(FileControlFifoTest, AFifoCannotBeOpenedAndNeverHangs) {
  test::TempFolder folder;
  // The child may go on as another user, who must still be able to enter this folder and reach the
  // FIFO.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  struct Case {
    const char* name;
    // 0444 lets nobody write, so only opening for reading is permitted, while 0666 permits both.
    mode_t mode;
  } cases[] = {{"read_only.fifo", 0444}, {"writable.fifo", 0666}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(mkfifo(folder.file(c.name).c_str(), c.mode), 0);
    ASSERT_EQ(chmod(folder.file(c.name).c_str(), c.mode), 0);  // whatever the umask
    test::ChildOptions options = test::child_options("", folder.path().string(), test::Via::pty);
    // Opening a FIFO in the ordinary way waits until the other end is opened, and nobody does that
    // here. The limit turns such a wait into a failure.
    options.timeout_seconds = 5;
    // The group is given up before the user, since the right to change it is lost with the user.
    // Exit code 90 reports that this step failed, so it cannot be taken for the expected 1.
    const test::ChildResult result = test::run_child(
        [&] {
          // Permissions bind only a user without the right to override them.
          if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
          terminal_init(Encoding::cp437);
          console_init();
          FixedText<40> name(c.name);
          file_control(7, name, 0, "*O");
          // Reached only if the call returns. The code 3 differs from both 1 and 90, so a failure
          // shows which of them happened.
          return 3;
        },
        options);
    EXPECT_FALSE(result.timed_out);
    // A FIFO ends the program just as a missing file does with *O, with the same message and the
    // same exit code.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Cannot open file " + padded(c.name) + "\r\n" + std::string(19, ' ') +
                              "Exit \a"),
              std::string::npos)
        << result.out;
  }
}

}  // namespace
}  // namespace talvenik
