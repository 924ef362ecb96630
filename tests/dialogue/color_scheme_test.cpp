/*
 * Checks how a colour scheme is applied, saved and loaded again through apply_scheme and
 * load_saved_scheme, judged by the strings left in screen_state, the exact bytes sent to the
 * console and the QRB.INI files found in temporary folders. screen_state is shared by the whole
 * process, so a test that works in-process clears it and sets the default colours before the call,
 * then clears it again at its end. Cases that end the program, or that need a resource limit or a
 * mount, run in a child through run_dialogue and answer by exit status. A saved P record holds
 * nine characters in three groups, for the text, typing and exit colours in that order.
 */
#include "talvenik/color_scheme.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "console/services/services_fixture.hpp"
#include "dialogue_fixture.hpp"
#include "support/captured_console.hpp"
#include "support/child_options.hpp"
#include "support/temp_files.hpp"
#include "talvenik/screen_state.hpp"

namespace talvenik {
namespace {

using test::CapturedConsole;
using test::ConfigFolders;
using test::file_or_missing;
using test::names_in;
using test::write_file;

// Erases the screen, then moves the cursor home. Expected outputs put it after the colour
// sequence, so the colour is already in force when the screen is erased.
const std::string clear = "\x1b[2J\x1b[H";
// The nine NULs are made by count, because a string built from a plain literal would stop at the
// first NUL.
const std::string no_color_record = std::string("P") + std::string(9, '\0') + "\r\n";

// Copies by length rather than as a C string, since a disabled colour can begin with a NUL and
// have more bytes after it.
std::string text_of(const ColorString& color) {
  return std::string(color.data(), color.size());
}

// One scheme code with what it must leave in memory and on disk. An empty text_color marks a
// scheme without colour, and the test derives all its other expectations for that case from this.
struct SchemeCase {
  char code;
  std::string text_color;    // after the lead and ESC; empty: disabled
  std::string typing_color;  // the same
  std::string saved;         // the file's bytes
};

TEST(ApplyScheme, SetsClearsAndSavesEveryScheme) {
  // Each digit group of a saved record is intensity, foreground and background: for 'S', 131
  // stands for 1;33;41, 171 for 1;37;41 and the closing 070 for the exit colour 0;37;40. Codes are
  // case-sensitive, so 'c' counts as unknown while 'C' is a scheme.
  const SchemeCase cases[] = {
      {'S', "[1;33;41m", "[1;37;41m", "P131171070\r\n"},
      {'D', "[1;33;43m", "[1;37;43m", "P133173070\r\n"},
      {'F', "[1;32;40m", "[1;33;40m", "P120130070\r\n"},
      {'C', "[1;37;44m", "[1;33;44m", "P174134070\r\n"},
      {'M', "[0;37;44m", "[1;33;44m", "P074134070\r\n"},
      {'O', "[0;34;46m", "[1;33;46m", "P046136070\r\n"},
      {'T', "[0;30;47m", "[0;34;47m", "P007047070\r\n"},
      {'X', "", "", no_color_record},
      {'I', "", "", no_color_record},
      {' ', "", "", no_color_record},
      // An unknown code keeps the defaults and saves them.
      {'Q', "[0;37;44m", "[1;33;44m", "P074134070\r\n"},
      {'c', "[0;37;44m", "[1;33;44m", "P074134070\r\n"},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(std::string("code '") + c.code + "'");
    // New folders for each case: the checks below expect exactly one file, holding this case's
    // record and not the one before.
    ConfigFolders folders;
    // The unknown codes 'Q' and 'c' keep whatever is set, so the colours of the previous case must
    // be gone before the call.
    screen_state = {};
    set_default_colors();
    CapturedConsole captured(test::Opening::line_pending);
    apply_scheme(c.code);

    const bool colored = !c.text_color.empty();
    // The three strings are enabled or disabled together; no scheme here leaves only some of them
    // coloured.
    EXPECT_EQ(color_enabled(screen_state.text_color), colored);
    EXPECT_EQ(color_enabled(screen_state.typing_color), colored);
    EXPECT_EQ(color_enabled(screen_state.exit_color), colored);
    if (colored) {
      // The stored strings start with a lead character before ESC: "+" for the text and exit
      // colours, a blank for the typing colour.
      EXPECT_EQ(text_of(screen_state.text_color), "+\x1b" + c.text_color);
      EXPECT_EQ(text_of(screen_state.typing_color), " \x1b" + c.typing_color);
      EXPECT_EQ(text_of(screen_state.exit_color), "+\x1b[0;37;40m");
      // Of the three strings only the text colour is sent. Its "+" lead does not appear in the
      // bytes; a carriage return stands in its place, so the pending line is not ended first.
      EXPECT_EQ(captured.bytes(), "\r\x1b" + c.text_color + clear);
    } else {
      EXPECT_EQ(captured.bytes(), "\r\n");  // not cleared: one empty line
    }
    EXPECT_EQ(file_or_missing(folders.drive_c_file()), c.saved);
    // The save stops at the first location that takes it, so the current folder must stay empty.
    EXPECT_EQ(file_or_missing(folders.current_file()), "(missing)");
    EXPECT_EQ(names_in(folders.drive_c_file().parent_path()),
              std::set<std::string>{"QRB.INI"});  // nothing else left beside it
  }
  screen_state = {};
}

// With '|' the text colour already set is sent and the screen cleared, but neither save location
// gets a file. This differs from an unknown code, which also keeps the colours but saves them.
TEST(ApplyScheme, BarKeepsWhatIsSetAndSavesNothing) {
  ConfigFolders folders;
  screen_state = {};
  set_default_colors();
  CapturedConsole captured(test::Opening::line_pending);
  apply_scheme('|');
  EXPECT_EQ(text_of(screen_state.text_color), "+\x1b[0;37;44m");
  EXPECT_EQ(captured.bytes(), "\r\x1b[0;37;44m" + clear);
  EXPECT_FALSE(std::filesystem::exists(folders.drive_c_file()));
  EXPECT_FALSE(std::filesystem::exists(folders.current_file()));
  screen_state = {};
}

TEST(ApplyScheme, SlashClearsInTheExitColorAndEnds) {
  ConfigFolders folders;
  // A child is needed because '/' ends the process. The body's return 3 is reached only if
  // apply_scheme comes back, so exit status 0 proves that it did not.
  const test::ChildResult result = test::run_dialogue(
      [] {
        set_default_colors();
        apply_scheme('/');
        return 3;
      },
      test::on_terminal());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "\r\x1b[0;37;40m" + clear + "\r\n \r\n");
  EXPECT_FALSE(std::filesystem::exists(folders.drive_c_file()));
}

// Where a save goes: drive C's folder under XDG_CONFIG_HOME, else under
// HOME, else the current folder; nowhere, without a word, when none opens.
TEST(ApplyScheme, SaveLocations) {
  // Each setup takes away one more way to save. The three flags of a case name the one location
  // expected to hold the file, and the last setup expects none.
  enum class Setup { xdg, home_only, home_missing, drive_c_blocked, nothing_writable };
  struct Case {
    Setup setup;
    bool in_drive_c, in_home, in_current;
  } cases[] = {
      {Setup::xdg, true, false, false},
      {Setup::home_only, false, true, false},
      {Setup::home_missing, false, false, true},
      {Setup::drive_c_blocked, false, false, true},
      {Setup::nothing_writable, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setup));
    ConfigFolders folders;
    if (c.setup == Setup::home_only || c.setup == Setup::home_missing) unsetenv("XDG_CONFIG_HOME");
    // A home that is not there (HOME=/nonexistent) is not made.
    if (c.setup == Setup::home_missing) setenv("HOME", (folders.root() / "gone").c_str(), 1);
    if (c.setup == Setup::drive_c_blocked || c.setup == Setup::nothing_writable) {
      // A plain file where the folder should be: nothing can be made under it.
      write_file(folders.root() / "blocked", "");
      setenv("XDG_CONFIG_HOME", (folders.root() / "blocked").c_str(), 1);
    }
    if (c.setup == Setup::nothing_writable) {
      // The current folder is gone, so nothing can be created in it.
      std::filesystem::remove_all(folders.work());
    }
    screen_state = {};
    set_default_colors();
    CapturedConsole captured(test::Opening::line_pending);
    apply_scheme('C');
    // The colours and the clearing are the same for every setup, even when nothing could be saved.
    EXPECT_EQ(captured.bytes(), "\r\x1b[1;37;44m" + clear);  // applied all the same
    EXPECT_EQ(std::filesystem::exists(folders.drive_c_file()), c.in_drive_c);
    EXPECT_EQ(std::filesystem::exists(folders.home_file()), c.in_home);
    EXPECT_EQ(std::filesystem::exists(folders.current_file()), c.in_current);
    EXPECT_FALSE(std::filesystem::exists(folders.root() / "gone"));
    // Wherever the record landed, it has the same bytes; locations without a file are skipped, as
    // the checks above have already covered them.
    for (const auto& file : {folders.drive_c_file(), folders.home_file(), folders.current_file()})
      if (std::filesystem::exists(file)) {
        EXPECT_EQ(file_or_missing(file), "P174134070\r\n");
      }
  }
  screen_state = {};
}

TEST(ApplyScheme, AFailedSaveLeavesTheOldFileWhole) {
  ConfigFolders folders;
  write_file(folders.drive_c_file(), "P131171070\r\n");
  // Resource limits stay with a process, so they are set in a child, after the parent has written
  // the old file in full.
  const test::ChildResult result = test::run_dialogue(
      [] {
        // Any file may hold at most 4 bytes: the new record cannot be written.
        std::signal(SIGXFSZ, SIG_IGN);
        // Without the ignored SIGXFSZ, a write past the limit would kill the child; with it, the
        // write fails with an error that the save can handle. The record takes 12 bytes (P, nine
        // digits, CR and LF), so 4 are too few.
        rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        set_default_colors();
        apply_scheme('T');
        return 0;
      },
      test::on_terminal());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "\r\x1b[0;30;47m" + clear);  // no message
  // Still Sunset's record, not the 'T' scheme's: the old file was neither truncated nor partly
  // overwritten. The next check shows that no half-written file stayed beside it, and the last
  // that the save did not move on to the current folder.
  EXPECT_EQ(file_or_missing(folders.drive_c_file()), "P131171070\r\n");
  EXPECT_EQ(names_in(folders.drive_c_file().parent_path()), std::set<std::string>{"QRB.INI"});
  EXPECT_FALSE(std::filesystem::exists(folders.current_file()));
}

// Fills the file system of `folder` to its last byte.
void fill_up(const std::filesystem::path& folder) {
  // Call it only on a small file system of its own, since it writes until no space is left. A
  // short write still counts as progress, so the loop goes on until a write returns zero or an
  // error, which takes up the last partial block too.
  const int filler = open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
  const std::string block(4096, 'f');
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  close(filler);
}

// Drive C that takes the open but not the whole save: what stands there
// stays as it was, nothing is left beside it, and the save goes to the next
// location.
TEST(ApplyScheme, ASaveThatDriveCCannotTakeGoesToTheCurrentFolder) {
  enum class Setup { full, folder_named_like_the_file };
  // The case that needs no mount comes first, so a skip in the full case, which leaves the whole
  // test, still lets the folder case be checked.
  for (Setup setup : {Setup::folder_named_like_the_file, Setup::full}) {
    SCOPED_TRACE(setup == Setup::full ? "a full file system" : "QRB.INI is a folder");
    ConfigFolders folders;
    const std::filesystem::path drive_c = folders.drive_c_file().parent_path();
    std::filesystem::create_directories(drive_c);
    const test::ChildResult result = test::run_dialogue(
        [&] {
          // The names that must be in drive C's folder afterwards. Any extra name would be a
          // leftover of the failed save and gives exit status 3.
          std::set<std::string> beside = {"QRB.INI"};
          if (setup == Setup::full) {
            // The mount comes before the old file is written, because it would hide anything
            // already in the folder. The old file then comes before the filler, while there is
            // still room for it. Status 77 tells the parent that the mount could not be made.
            if (!test::mount_private_tmpfs(drive_c.string(), "size=64k")) return 77;
            write_file(folders.drive_c_file(), "P131171070\r\n");
            fill_up(drive_c);
            beside.insert("filler");
          } else {
            // A folder under the file's own name cannot be replaced by a plain file, although
            // files can still be created beside it.
            std::filesystem::create_directory(folders.drive_c_file());
          }
          set_default_colors();
          apply_scheme('T');
          // A mount goes with the child: drive C is looked at here.
          if (setup == Setup::full && file_or_missing(folders.drive_c_file()) != "P131171070\r\n")
            return 2;
          return names_in(drive_c) == beside ? 0 : 3;
        },
        test::on_terminal());
    if (result.exit_code == 77) {
      GTEST_SKIP() << "needs a mount namespace of its own (run as root)";
    }
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "\r\x1b[0;30;47m" + clear);  // no message
    // The current folder lies outside the child's mount, so the parent can read the saved record
    // there.
    EXPECT_EQ(file_or_missing(folders.current_file()), "P007047070\r\n");
  }
}

// Drive C's folder may be a link to one elsewhere (a dotfiles setup): the
// save goes there, and the link stays.
TEST(ApplyScheme, ASaveGoesThroughADriveCFolderThatIsALink) {
  ConfigFolders folders;
  const std::filesystem::path drive_c = folders.drive_c_file().parent_path();
  const std::filesystem::path elsewhere = folders.root() / "dotfiles" / "talvenik";
  // Both the link's target and the folder that will hold the link must exist before the link can
  // be made.
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directories(drive_c.parent_path());
  std::filesystem::create_directory_symlink(elsewhere, drive_c);
  screen_state = {};
  set_default_colors();
  CapturedConsole captured(test::Opening::line_pending);
  apply_scheme('C');
  // If the save had replaced the folder path itself, the link would be gone and the file would not
  // be in the target folder.
  EXPECT_TRUE(std::filesystem::is_symlink(drive_c));
  EXPECT_EQ(file_or_missing(elsewhere / "QRB.INI"), "P174134070\r\n");
  EXPECT_EQ(names_in(elsewhere), std::set<std::string>{"QRB.INI"});
  EXPECT_FALSE(std::filesystem::exists(folders.current_file()));
  screen_state = {};
}

// A link planted beside the file, under the name a save might take, in a
// shared folder: the save must never write through it.
TEST(ApplyScheme, ASaveNeverWritesThroughALinkBesideTheFile) {
  // Both kinds are tried because they are stopped by different means: refusing to follow symbolic
  // links on open does nothing against a hard link, which is simply another name for the same
  // file.
  enum class Link { symbolic, hard };
  struct Case {
    bool drive_c_blocked;  // the save then goes to the current folder
    Link link;
  } cases[] = {
      {false, Link::symbolic},
      {false, Link::hard},
      {true, Link::symbolic},
      {true, Link::hard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drive_c_blocked ? "current folder" : "drive C") +
                 (c.link == Link::symbolic ? ", symbolic link" : ", hard link"));
    ConfigFolders folders;
    if (c.drive_c_blocked) {
      write_file(folders.root() / "blocked", "");
      setenv("XDG_CONFIG_HOME", (folders.root() / "blocked").c_str(), 1);
    }
    const std::filesystem::path file =
        c.drive_c_blocked ? folders.current_file() : folders.drive_c_file();
    // Writing or truncating through any planted name would change this file, so its contents show
    // whether a link was used.
    const std::filesystem::path victim = folders.root() / "victim";
    write_file(victim, "precious\n");
    // The links go in before the save, so the folder that the save would use must already be
    // there.
    std::filesystem::create_directories(file.parent_path());
    for (const char* beside : {"QRB.INI.new", "QRB.INI.tmp", "QRB.INI~"}) {
      const std::filesystem::path planted = file.parent_path() / beside;
      if (c.link == Link::symbolic)
        std::filesystem::create_symlink(victim, planted);
      else
        std::filesystem::create_hard_link(victim, planted);
    }
    screen_state = {};
    set_default_colors();
    CapturedConsole captured(test::Opening::line_pending);
    apply_scheme('C');
    EXPECT_EQ(file_or_missing(victim), "precious\n");
    EXPECT_EQ(file_or_missing(file), "P174134070\r\n");
    // Three planted names and QRB.INI make four: the save neither removed a link nor left a
    // working file of its own.
    EXPECT_EQ(names_in(file.parent_path()).size(), 4u) << "the file and the three links";
  }
  screen_state = {};
}

TEST(ApplyScheme, ReplacesAnOlderFileWhole) {
  ConfigFolders folders;
  // The old file is longer than the 12 bytes of the new record, so overwriting it in place without
  // truncation would leave its later lines behind.
  write_file(folders.drive_c_file(), "P131171070\r\nS+\x1b[1;33;41m\r\nmore lines\r\n");
  screen_state = {};
  set_default_colors();
  CapturedConsole captured;
  apply_scheme('X');
  EXPECT_EQ(file_or_missing(folders.drive_c_file()), no_color_record);
  screen_state = {};
}

// One start-up situation: the files present, the mode passed in, and the colours and drive C file
// expected afterwards. An empty drive_c means a file of no bytes, which is not the same case as
// "(none)".
struct LoadCase {
  std::string name;
  std::string drive_c;  // file contents; "(none)": no file
  std::string current;
  char mode;
  std::string text_color, typing_color, exit_color;  // whole strings; "" disabled
  std::string drive_c_after;                         // "(missing)" when none
};

// The three defaults correspond to the record P074134070, which is why a file or mode that sets
// nothing new is expected to give exactly these strings.
const std::string defaults_text = "+\x1b[0;37;44m";
const std::string defaults_typing = " \x1b[1;33;44m";
const std::string defaults_exit = "+\x1b[0;37;40m";

TEST(LoadSavedScheme, ReadsTheFileOrAppliesTheMode) {
  const std::string none = "(none)";
  const std::string missing = "(missing)";
  const std::string cielo = "P174134070\r\nJUNK\r\n";
  const std::string nuls = std::string("P") + std::string(9, '\0') + "\r\n";
  const std::string strings =
      "S+?[1;33;41m\r\nT ?[1;37;41m\r\nX+?[0;32;40m\r\n";  // "?" becomes ESC
  // At most three records are read, whatever their keys: after A, B and C the P record is ignored,
  // while after A and B it counts. Later records override earlier ones, as in the S then P case.
  // The mode matters only when no file exists, and only then is anything saved; a file that was
  // read keeps its bytes, and one found in the current folder is not copied to drive C. In
  // P074134132 the last group gives the exit colour 1;33;42.
  const LoadCase cases[] = {
      {"saved Cielo, whatever the mode", cielo, none, 'T', "+\x1b[1;37;44m", " \x1b[1;33;44m",
       defaults_exit, cielo},
      {"saved in the current folder only", none, "P131171070\r\n", 'Q', "+\x1b[1;33;41m",
       " \x1b[1;37;41m", defaults_exit, missing},
      {"drive C before the current folder", "P007047070\r\n", "P131171070\r\n", 'Q',
       "+\x1b[0;30;47m", " \x1b[0;34;47m", defaults_exit, "P007047070\r\n"},
      {"P record changing the exit colour", "P074134132\r\n", none, 'Q', defaults_text,
       defaults_typing, "+\x1b[1;33;42m", "P074134132\r\n"},
      {"no colour saved", nuls, none, 'C', "", "", "", nuls},
      {"S, T and X records", strings, none, 'C', "+\x1b[1;33;41m", " \x1b[1;37;41m",
       "+\x1b[0;32;40m", strings},
      {"S record then P record", "S+?[1;33;41m\r\nP074134070\r\n", none, 'C', defaults_text,
       defaults_typing, defaults_exit, "S+?[1;33;41m\r\nP074134070\r\n"},
      {"other keys count toward three", "A\r\nB\r\nC\r\nP174134070\r\n", none, 'C', defaults_text,
       defaults_typing, defaults_exit, "A\r\nB\r\nC\r\nP174134070\r\n"},
      {"third record is read", "A\r\nB\r\nP174134070\r\n", none, 'O', "+\x1b[1;37;44m",
       " \x1b[1;33;44m", defaults_exit, "A\r\nB\r\nP174134070\r\n"},
      {"LF line ends", "P174134070\n", none, 'Q', "+\x1b[1;37;44m", " \x1b[1;33;44m", defaults_exit,
       "P174134070\n"},
      {"empty file: defaults, nothing saved", "", none, 'C', defaults_text, defaults_typing,
       defaults_exit, ""},
      {"no file: the mode's scheme is saved", none, none, 'T', "+\x1b[0;30;47m", " \x1b[0;34;47m",
       defaults_exit, "P007047070\r\n"},
      {"no file: the mode is compared exactly", none, none, 't', defaults_text, defaults_typing,
       defaults_exit, "P074134070\r\n"},
      {"no file: X", none, none, 'X', "", "", "", nuls},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFolders folders;
    // Turns the "?" of the table into ESC. It is applied both to the file written and to the bytes
    // expected afterwards, so the two stay comparable; contents for the current folder are written
    // as they stand.
    auto fill = [](std::string bytes) {
      for (char& ch : bytes)
        if (ch == '?') ch = '\x1b';
      return bytes;
    };
    if (c.drive_c != none) write_file(folders.drive_c_file(), fill(c.drive_c));
    if (c.current != none) write_file(folders.current_file(), c.current);
    screen_state = {};
    set_default_colors();
    CapturedConsole captured(test::Opening::line_pending);
    load_saved_scheme(c.mode);

    // The two arrays are matched by index: 0 is text, 1 typing and 2 exit. The index is printed
    // when a check fails.
    const ColorString* strings[] = {&screen_state.text_color, &screen_state.typing_color,
                                    &screen_state.exit_color};
    const std::string* expected[] = {&c.text_color, &c.typing_color, &c.exit_color};
    for (int i = 0; i < 3; ++i) {
      if (expected[i]->empty()) {
        EXPECT_FALSE(color_enabled(*strings[i])) << i;
      } else {
        EXPECT_EQ(text_of(*strings[i]), *expected[i]) << i;
      }
    }
    // Derived from the expected text colour: substr(1) drops the lead, so "+ESC[1;37;44m" must
    // show as a carriage return, ESC[1;37;44m and the clearing. With no colour, only the pending
    // line is ended.
    const std::string cleared =
        c.text_color.empty() ? "\r\n" : "\r" + c.text_color.substr(1) + clear;
    EXPECT_EQ(captured.bytes(), cleared);
    EXPECT_EQ(file_or_missing(folders.drive_c_file()), fill(c.drive_c_after));
  }
  screen_state = {};
}

// A file planted in a folder must not reach the terminal with anything but
// an SGR sequence: such a record counts as unreadable.
TEST(LoadSavedScheme, RefusesRecordsThatAreNoColor) {
  // The record with the NUL is built with an explicit length, or it would end after the P. The
  // last record begins with ten characters that are valid by themselves, so cutting it to size
  // would wrongly accept it.
  const std::string refused[] = {
      "P17413407\x1b\r\n",                            // ESC among the digits
      "P1741\r\n",                                    // too short: blanks
      "P17413407;\r\n",                               // not a digit
      std::string("P\0", 2) + "74134070\r\n",         // NUL and digits mixed
      "S+\x1b]0;title\a\r\n",                         // an operating-system command
      "S+\x1b[1;33;41H\r\n",                          // a cursor move
      "S+\x1b[1;33\x1b[2Jm\r\n",                      // a second sequence inside
      "T+\x1b[1;37;41m\r\n",                          // the typing colour's lead is a blank
      "X1\x1b[0;37;40m\r\n",                          // carriage control "1" would page
      "P174134070" + std::string(100, '7') + "\r\n",  // longer than a record: not cut
  };
  for (const std::string& record : refused) {
    SCOPED_TRACE(testing::PrintToString(record));
    ConfigFolders folders;
    write_file(folders.drive_c_file(), record);
    screen_state = {};
    set_default_colors();
    CapturedConsole captured(test::Opening::line_pending);
    // Cielo is passed as the mode, yet the defaults are expected: a file with a refused record
    // still counts as a file, so the mode is not applied and nothing is saved over it.
    load_saved_scheme('C');
    EXPECT_EQ(text_of(screen_state.text_color), defaults_text);
    EXPECT_EQ(text_of(screen_state.typing_color), defaults_typing);
    EXPECT_EQ(text_of(screen_state.exit_color), defaults_exit);
    EXPECT_EQ(captured.bytes(), "\r\x1b[0;37;44m" + clear);
    EXPECT_EQ(file_or_missing(folders.drive_c_file()), record);  // nothing saved
  }
  screen_state = {};
}

// Nine NULs: the strings are built from the record like any other, then
// disabled by their first character.
// One enormous line (sparse: it takes no disk) is not read to its end.
TEST(LoadSavedScheme, AFileOfOneHugeLineIsRefusedAtOnce) {
  ConfigFolders folders;
  write_file(folders.drive_c_file(), "P131171070");
  // Growing the file adds NULs with no line end, giving a single line of 8 GiB. Its first ten
  // bytes are a valid Sunset record, so a reader that cut the line short would set 1;33;41 and the
  // child would return 3.
  std::filesystem::resize_file(folders.drive_c_file(), std::uintmax_t{8} << 30);
  test::ChildOptions options = test::on_terminal();
  // The time limit turns a reader that goes through the whole line into a failed check instead of
  // a long wait.
  options.timeout_seconds = 5;  // reading it all takes half a minute
  const test::ChildResult result = test::run_dialogue(
      [] {
        set_default_colors();
        load_saved_scheme('C');
        return text_of(screen_state.text_color) == defaults_text ? 0 : 3;
      },
      options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
}

TEST(LoadSavedScheme, NineNulsRebuildTheStringsThenDisableThem) {
  ConfigFolders folders;
  write_file(folders.drive_c_file(), std::string("P") + std::string(9, '\0') + "\r\n");
  screen_state = {};
  set_default_colors();
  CapturedConsole captured(test::Opening::line_pending);
  load_saved_scheme('C');
  // Each NUL of the record takes the place of a digit, and the first one also replaces the lead:
  // NUL ESC [ NUL ; 3 NUL ; 4 NUL m is 11 bytes. The length is given because the literal contains
  // NULs. The typing colour has the same bytes, without its usual blank lead.
  const std::string built = std::string("\0\x1b[\0;3\0;4\0m", 11);
  EXPECT_EQ(text_of(screen_state.text_color), built);
  EXPECT_EQ(text_of(screen_state.typing_color), built);
  EXPECT_EQ(text_of(screen_state.exit_color), built);
  EXPECT_EQ(captured.bytes(), "\r\n");  // no colour: not cleared
  screen_state = {};
}

TEST(LoadSavedScheme, AnUnreadableLaterRecordEndsTheReading) {
  ConfigFolders folders;
  // The S record is valid, the T record carries an operating-system command instead of a colour,
  // and the X record is valid again but must not be reached.
  write_file(folders.drive_c_file(), "S+\x1b[1;33;41m\r\nT \x1b]8;;x\a\r\nX+\x1b[0;32;40m\r\n");
  screen_state = {};
  set_default_colors();
  CapturedConsole captured(test::Opening::line_pending);
  load_saved_scheme('C');
  // What was read before the bad record stays in force. The exit colour remains the default rather
  // than 0;32;40, which shows that reading stopped instead of skipping one record.
  EXPECT_EQ(text_of(screen_state.text_color), "+\x1b[1;33;41m");
  EXPECT_EQ(text_of(screen_state.typing_color), defaults_typing);
  EXPECT_EQ(text_of(screen_state.exit_color), defaults_exit);
  screen_state = {};
}

TEST(LoadSavedScheme, SlashWithoutAFileEnds) {
  ConfigFolders folders;
  // With no file the mode is applied as a scheme, so '/' ends the program with the same output as
  // in the apply_scheme test. Return value 3 would mean that load_saved_scheme came back.
  const test::ChildResult result = test::run_dialogue(
      [] {
        set_default_colors();
        load_saved_scheme('/');
        return 3;
      },
      test::on_terminal());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "\r\x1b[0;37;40m" + clear + "\r\n \r\n");
}

}  // namespace
}  // namespace talvenik
