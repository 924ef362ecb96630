/*
 * Exercises the numbered file units by opening, reading, writing, rewinding and closing them, then
 * checks both the returned status and the bytes on disk. The checks rest on one convention: 0 is
 * success, a positive status a failure and a negative one the end of the file. Each test works in
 * a fresh folder, and the fixture's teardown closes the units and puts the real write call back.
 * What would disturb the test process, such as mounts, closed streams and signals, runs in a child
 * that reports by exit code, 77 meaning the mount was refused. Full disks come from a replaced
 * write call or a tiny tmpfs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/output/clean_exit.hpp"
#include "console/output/sys.hpp"
#include "console/services/services_fixture.hpp"
#include "support/child_run.hpp"
#include "support/need_tool.hpp"
#include "support/temp_files.hpp"
#include "talvenik/arguments.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/units.hpp"

namespace talvenik {
namespace {

using test::file_exists;
using test::names_in;
using test::read_file;
using test::write_file;

// The unit most tests use. Tests that need more take 8 and 9, and a further number has to be added
// to TearDown as well.
constexpr int unit = 7;

// The shared state is the library's table of units and its write call, both of which outlive a
// single test, so the fixture resets them after each one.
class Units : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the units let go of their files while the
  // folder still exists. It also runs after a failed ASSERT, which is why tests may leave a unit
  // open or a write call replaced.
  void TearDown() override {
    // Closing a unit that is not connected returns 0 and does nothing, so there is no need to know
    // which of the three a test used.
    for (int u : {unit, 8, 9}) unit_close(u, true);
    set_write_call(nullptr);
  }
  // The lines a unit reads until the end of the file, and that end's status.
  std::vector<std::string> lines_of(int u, int& last_status, std::size_t width = 10) {
    // The loop ends on any status but 0, a failure as well as the end of the file, so a caller
    // that cares which it was must look at the sign of last_status.
    std::vector<std::string> lines;
    // The size of the text decides how many characters a read delivers: a shorter line is filled
    // up with blanks, a longer one is cut. The question marks would show up in the result if a
    // read left part of the text alone.
    std::string text(width, '?');
    while ((last_status = unit_read_line(u, text)) == 0) lines.push_back(text);
    return lines;
  }
  // Sets TMPDIR and XDG_CONFIG_HOME for as long as the test lives, so scratch files and drive C
  // land inside this folder and not in the user's own.
  test::ServicesFolder folder;
};

TEST_F(Units, OpenKindsMeetExistingAndMissingFiles) {
  // Together the six cases give the whole table: existing needs the file, new_file needs its
  // absence, and either takes both.
  struct Case {
    OpenKind kind;
    bool present;
    bool opens;
  } cases[] = {
      {OpenKind::existing, false, false}, {OpenKind::existing, true, true},
      {OpenKind::new_file, false, true},  {OpenKind::new_file, true, false},
      {OpenKind::either, false, true},    {OpenKind::either, true, true},
  };
  for (const Case& c : cases) {
    const std::string name = folder.file("kind.txt");
    // The round before may have created the file, so each round starts from a known state.
    std::filesystem::remove(name);
    if (c.present) write_file(name, "old\r\n");
    const int status = unit_open(unit, name, c.kind, Access::sequential, 80);
    EXPECT_EQ(status == 0, c.opens) << static_cast<int>(c.kind) << " present " << c.present;
    // A refused open must be positive, since a negative status would read as the end of a file.
    EXPECT_GE(status, 0);
    EXPECT_EQ(unit_is_connected(unit), c.opens);
    // A refused open has no side effect on the folder: existing does not create the missing file,
    // and new_file does not remove the one in its way.
    EXPECT_EQ(file_exists(name), c.present || c.opens);
    if (c.present) {
      EXPECT_EQ(read_file(name), "old\r\n");  // an open changes nothing
    }
    unit_close(unit, true);
  }
}

TEST_F(Units, RecordLengthsFromOneTo65530) {
  // The limits are tested from both sides: 0 and 65531 are refused, 1 and 65530 accepted. 1 << 20
  // is 1048576, far beyond the range.
  struct Case {
    int record_length;
    bool opens;
  } cases[] = {{0, false}, {-1, false}, {1, true}, {65530, true}, {65531, false}, {1 << 20, false}};
  for (const Case& c : cases) {
    const std::string name = folder.file("length.txt");
    const int status = unit_open(unit, name, OpenKind::either, Access::sequential, c.record_length);
    EXPECT_EQ(status == 0, c.opens) << c.record_length;
    if (!c.opens) {
      EXPECT_GT(status, 0) << c.record_length;
    }
    EXPECT_EQ(unit_is_connected(unit), c.opens);
    unit_close(unit, true);
  }
}

TEST_F(Units, WritesRecordsWithCrLfAndNoCarriageControl) {
  // The leading "1" and "+" would be carriage control on a printer, and here they are plain data.
  // The empty record becomes a bare line end, and the ten digits fill the record length of 10
  // exactly.
  const std::string name = folder.file("out.txt");
  ASSERT_EQ(unit_open(unit, name, OpenKind::new_file, Access::sequential, 10), 0);
  for (std::string_view record : {"1first", "", "+ plus", "0123456789"})
    EXPECT_EQ(unit_write_record(unit, record), 0) << record;
  // The unit is still open here, so each record must have reached the file when its write
  // returned, not only at the close.
  EXPECT_EQ(read_file(name), "1first\r\n\r\n+ plus\r\n0123456789\r\n");
}

TEST_F(Units, ARecordLongerThanTheRecordLengthFailsAndWritesNothing) {
  const std::string name = folder.file("long.txt");
  ASSERT_EQ(unit_open(unit, name, OpenKind::new_file, Access::sequential, 4), 0);
  EXPECT_EQ(unit_write_record(unit, "abcd"), 0);
  // Five characters against a record length of 4: the record is refused whole, not cut to "abcd",
  // so the file keeps just the first record.
  EXPECT_GT(unit_write_record(unit, "abcde"), 0);
  EXPECT_EQ(read_file(name), "abcd\r\n");
}

TEST_F(Units, ReadsLinesEndedByCrLfOrLf) {
  using namespace std::string_literals;
  // Only a carriage return directly before the line feed belongs to the line end, so "a\rb" keeps
  // its own. A last line without a line end still counts as a line, while an empty file has none.
  // The s suffix keeps the zero byte in "a\0b\n", which a plain literal would end at.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;  // as a 6-character text
  } cases[] = {
      {"ab\r\ncd\n"s, {"ab    ", "cd    "}},       {"last"s, {"last  "}},
      {"one\r\ntwo"s, {"one   ", "two   "}},       {""s, {}},
      {"\r\n\n"s, {"      ", "      "}},           {"a\rb\r\n"s, {"a\rb   "}},
      {"toolongline\nx\n"s, {"toolon", "x     "}}, {"a\0b\n"s, {"a\0b   "s}},
  };
  for (const Case& c : cases) {
    const std::string name = folder.file("in.txt");
    write_file(name, c.bytes);
    // The record length of 80 is well above the longest line, so "toolongline" is merely cut to
    // the six characters asked for. The read after it gives "x", which shows that the cut-off rest
    // was skipped.
    ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::sequential, 80), 0);
    int end = 0;
    EXPECT_EQ(lines_of(unit, end, 6), c.lines) << c.bytes;
    EXPECT_LT(end, 0) << c.bytes;
    std::string after(6, ' ');
    // Reading again at the end must not wrap round to the first line or turn into a failure.
    EXPECT_LT(unit_read_line(unit, after), 0) << "stays at the end";
    unit_close(unit, true);
  }
}

TEST_F(Units, RewindReadsFromTheFirstLineAgain) {
  const std::string name = folder.file("again.txt");
  write_file(name, "one\r\ntwo\r\n");
  ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::sequential, 80), 0);
  int end = 0;
  // Reads on until the end of the file, so the rewind below has to clear that condition as well as
  // move the position.
  ASSERT_EQ(lines_of(unit, end, 3).size(), 2u);
  EXPECT_EQ(unit_rewind(unit), 0);
  EXPECT_EQ(lines_of(unit, end, 3), (std::vector<std::string>{"one", "two"}));
}

TEST_F(Units, ASequentialWriteMakesItsRecordTheLast) {
  // A write goes in at the current position and drops what follows. With one line of three read,
  // "NEW" lands after "one" and both "two" and "three" are gone. Lines already there keep their
  // own line ends, and an unfinished last line is completed with CR LF first, so "last" and "NEW"
  // stay two records.
  struct Case {
    std::string old_bytes;
    int lines_read_first;
    std::string after;
  } cases[] = {
      {"one\r\ntwo\r\nthree\r\n", 0, "NEW\r\n"},
      {"one\r\ntwo\r\nthree\r\n", 1, "one\r\nNEW\r\n"},
      {"one\ntwo\n", 2, "one\ntwo\nNEW\r\n"},
      {"one\r\nlast", 2, "one\r\nlast\r\nNEW\r\n"},
  };
  for (const Case& c : cases) {
    const std::string name = folder.file("rewrite.txt");
    write_file(name, c.old_bytes);
    ASSERT_EQ(unit_open(unit, name, OpenKind::either, Access::sequential, 80), 0);
    std::string line(10, ' ');
    // Each read moves the position one line on. The case with 2 reads "last" successfully although
    // it has no line end.
    for (int i = 0; i < c.lines_read_first; ++i) ASSERT_EQ(unit_read_line(unit, line), 0);
    EXPECT_EQ(unit_write_record(unit, "NEW"), 0);
    EXPECT_EQ(read_file(name), c.after) << c.old_bytes << " after " << c.lines_read_first;
    unit_close(unit, true);
  }
}

TEST_F(Units, AppendWritesAfterTheLastLine) {
  // In the second case "b" has no line end, so one is written before "z"; the bytes go from
  // "a\r\nb" to "a\r\nb\r\nz\r\n".
  struct Case {
    std::string old_bytes;
    std::string after;
  } cases[] = {
      {"a\r\n", "a\r\nz\r\n"},
      {"a\r\nb", "a\r\nb\r\nz\r\n"},  // a last line without a line end is not joined
      {"", "z\r\n"},
  };
  for (const Case& c : cases) {
    const std::string name = folder.file("log.txt");
    write_file(name, c.old_bytes);
    ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::append, 80), 0);
    std::string line(4, ' ');
    // Reads before writing, to show that the open itself moved to the end and that hitting the end
    // does not stop the write that follows.
    EXPECT_LT(unit_read_line(unit, line), 0) << "positioned at the end";
    EXPECT_EQ(unit_write_record(unit, "z"), 0);
    EXPECT_EQ(read_file(name), c.after) << c.old_bytes;
    unit_close(unit, true);
  }
  // Append only chooses the position. Whether a missing file is acceptable is still up to the open
  // kind, and existing refuses it.
  EXPECT_GT(unit_open(unit, folder.file("missing.txt"), OpenKind::existing, Access::append, 80), 0);
}

TEST_F(Units, CloseKeepsOrDeletesTheFile) {
  // The order matters little to the result, but the second round opens the file the first one
  // kept, so the deletion is of a file that existed before the open.
  for (bool keep : {true, false}) {
    const std::string name = folder.file("closing.txt");
    ASSERT_EQ(unit_open(unit, name, OpenKind::either, Access::sequential, 80), 0);
    ASSERT_EQ(unit_write_record(unit, "x"), 0);
    EXPECT_EQ(unit_close(unit, keep), 0);
    EXPECT_FALSE(unit_is_connected(unit));
    EXPECT_EQ(file_exists(name), keep);
  }
}

// Reads here must give a positive status, not a negative one, or a loop that reads to the end of
// the file would take a unit that was never opened for an empty file.
TEST_F(Units, AnUnconnectedUnitReportsFailuresButClosesInSilence) {
  std::string text(4, ' ');
  std::int32_t number = 0;
  EXPECT_EQ(unit_close(unit, true), 0);
  EXPECT_EQ(unit_close(unit, false), 0);
  EXPECT_GT(unit_rewind(unit), 0);
  EXPECT_GT(unit_read_line(unit, text), 0);
  EXPECT_GT(unit_read_number(unit, number), 0);
  EXPECT_GT(unit_write_record(unit, "x"), 0);
  EXPECT_GT(unit_read_direct(unit, 1, text), 0);
  EXPECT_GT(unit_write_direct(unit, 1, "x"), 0);
}

TEST_F(Units, OpeningAConnectedUnitClosesItFirst) {
  const std::string first = folder.file("first.txt");
  const std::string second = folder.file("second.txt");
  write_file(second, "from second\r\n");
  ASSERT_EQ(unit_open(unit, first, OpenKind::new_file, Access::sequential, 80), 0);
  ASSERT_EQ(unit_write_record(unit, "kept"), 0);
  // No close comes before this open. The record written to the first file must survive the implied
  // close, which therefore keeps the file.
  ASSERT_EQ(unit_open(unit, second, OpenKind::existing, Access::sequential, 80), 0);
  EXPECT_EQ(read_file(first), "kept\r\n");
  std::string line(11, ' ');
  ASSERT_EQ(unit_read_line(unit, line), 0);
  EXPECT_EQ(line, "from second");

  // A failed open leaves the unit unconnected.
  EXPECT_GT(unit_open(unit, folder.file("absent.txt"), OpenKind::existing, Access::sequential, 80),
            0);
  // The unit was connected to the second file until the failed open, so the old connection is
  // given up before it is known whether the new one succeeds.
  EXPECT_FALSE(unit_is_connected(unit));
}

TEST_F(Units, ReadsTheWholeNumberAtTheStartOfALine) {
  // Leading blanks and tabs are skipped, and the number must end at a blank or at the end of the
  // line: "-7 and more" gives -7, while "12x" and "1.5" fail. Leading zeros do not mean octal, so
  // "090503" is 90503. 2147483648 is one past the largest 32-bit value and fails instead of
  // wrapping.
  struct Case {
    std::string_view line;
    int status;  // the sign only
    std::int32_t value;
  } cases[] = {
      {"42", 0, 42},
      {"   42", 0, 42},
      {"\t-7 and more", 0, -7},
      {"+5", 0, 5},
      {"090503", 0, 90503},
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, INT32_MIN},
      {"2147483648", 1, 0},
      {"99999999999", 1, 0},
      {"12x", 1, 0},
      {"", 1, 0},
      {"   ", 1, 0},
      {"abc", 1, 0},
      {"-", 1, 0},
      {"1.5", 1, 0},
      {"**0000", 1, 0},
  };
  for (const Case& c : cases) {
    const std::string name = folder.file("number.txt");
    // The second line holds 11 so that the next read can prove the first line was consumed whole,
    // even when it held no number.
    write_file(name, std::string(c.line) + "\r\n11\r\n");
    ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::sequential, 80), 0);
    std::int32_t value = 0;
    const int status = unit_read_number(unit, value);
    // Reduces the status to -1, 0 or 1, because the table fixes only its sign and not which error
    // number a failure gives.
    EXPECT_EQ((status > 0) - (status < 0), c.status) << c.line;
    if (c.status == 0) {
      EXPECT_EQ(value, c.value) << c.line;
    }
    // Whatever the line held, the next read takes the next line.
    EXPECT_EQ(unit_read_number(unit, value), 0) << c.line;
    EXPECT_EQ(value, 11);
    // At the end of the file the caller's variable must keep its value, so 3 has to come back
    // unchanged.
    std::int32_t untouched = 3;
    EXPECT_LT(unit_read_number(unit, untouched), 0) << "at the end of the file";
    EXPECT_EQ(untouched, 3);
    unit_close(unit, true);
  }
}

TEST_F(Units, DirectRecordsHaveExactlyTheRecordLength) {
  const std::string name = folder.file("direct.dat");
  ASSERT_EQ(unit_open(unit, name, OpenKind::new_file, Access::direct, 4), 0);
  // Record 2 is written first, at byte (2 - 1) * 4 = 4, leaving a gap that record 1 then fills.
  // Short records are padded with blanks and there are no line ends, so two records make exactly 8
  // bytes.
  EXPECT_EQ(unit_write_direct(unit, 2, "ab"), 0);
  EXPECT_EQ(unit_write_direct(unit, 1, "wxyz"), 0);
  EXPECT_EQ(read_file(name), "wxyzab  ");

  // The text may differ in length from the record: six characters get the four of the record and
  // two more blanks, two characters get only its beginning.
  std::string wide(6, '?');
  EXPECT_EQ(unit_read_direct(unit, 2, wide), 0);
  EXPECT_EQ(wide, "ab    ");
  std::string narrow(2, '?');
  EXPECT_EQ(unit_read_direct(unit, 1, narrow), 0);
  EXPECT_EQ(narrow, "wx");
  // Record 3 would start at byte 8, which is where the file ends, so this is the end of the file
  // and not a failure.
  EXPECT_LT(unit_read_direct(unit, 3, wide), 0);

  // Too long a record and the numbers 0 and -1 are failures; records count from 1. The file is
  // compared afterwards to show that none of them changed a byte.
  EXPECT_GT(unit_write_direct(unit, 1, "toolong"), 0);
  EXPECT_GT(unit_write_direct(unit, 0, "x"), 0);
  EXPECT_GT(unit_read_direct(unit, -1, wide), 0);
  EXPECT_EQ(read_file(name), "wxyzab  ");

  // Records in turn: a write appends one, a read takes the next.
  EXPECT_EQ(unit_write_record(unit, "q"), 0);
  // The last record transferred was number 1, yet "q" lands at byte 8 behind record 2. Unlike on a
  // sequential unit, the write neither goes in at the position nor cuts off what follows.
  EXPECT_EQ(read_file(name), "wxyzab  q   ");
  EXPECT_EQ(unit_rewind(unit), 0);
  int end = 0;
  EXPECT_EQ(lines_of(unit, end, 4), (std::vector<std::string>{"wxyz", "ab  ", "q   "}));
}

TEST_F(Units, NumberedRecordsNeedADirectUnit) {
  // The record number, the text and its length would all suit a direct unit, so the refusals below
  // can only come from the sequential access.
  ASSERT_EQ(unit_open(unit, folder.file("seq.txt"), OpenKind::new_file, Access::sequential, 8), 0);
  std::string text(4, ' ');
  EXPECT_GT(unit_write_direct(unit, 1, "x"), 0);
  EXPECT_GT(unit_read_direct(unit, 1, text), 0);
}

TEST_F(Units, ScratchFilesLeaveNothingBehind) {
  // A scratch file takes no notice of the name given, which is checked below by looking for it in
  // the current folder.
  ASSERT_EQ(unit_open(unit, "IGNORED.TXT", OpenKind::scratch, Access::sequential, 8192), 0);
  ASSERT_EQ(unit_open(8, "", OpenKind::scratch, Access::direct, 16), 0);
  // Checked while both units are open: the files have no visible name even while in use, so
  // nothing would be left if the program were killed now.
  EXPECT_TRUE(folder.scratch_folder_empty());
  EXPECT_FALSE(file_exists("IGNORED.TXT"));

  ASSERT_EQ(unit_write_record(unit, "scratch line"), 0);
  ASSERT_EQ(unit_rewind(unit), 0);
  std::string line(12, ' ');
  ASSERT_EQ(unit_read_line(unit, line), 0);
  EXPECT_EQ(line, "scratch line");
  // Writes record 3 into an empty file, so records 1 and 2 are a gap. The 16-byte record is then
  // read into 12 characters, which gives "third" and seven blanks.
  ASSERT_EQ(unit_write_direct(8, 3, "third"), 0);
  ASSERT_EQ(unit_read_direct(8, 3, line), 0);
  EXPECT_EQ(line, "third       ");

  EXPECT_EQ(unit_close(unit, false), 0);
  // Asking to keep a scratch file does not turn it into a lasting one.
  EXPECT_EQ(unit_close(8, true), 0);
  EXPECT_TRUE(folder.scratch_folder_empty());
}

// A scratch file is one of the unit's own, written and read back.
bool scratch_works(int u) {
  // Exactly as long as "scratch", so the comparison needs no trimming. The chain stops at the
  // first step that fails, which can leave the unit open for the fixture to close.
  std::string line(7, ' ');
  return unit_open(u, "", OpenKind::scratch, Access::sequential, 80) == 0 &&
         unit_write_record(u, "scratch") == 0 && unit_rewind(u) == 0 &&
         unit_read_line(u, line) == 0 && line == "scratch" && unit_close(u, false) == 0;
}

TEST_F(Units, AScratchFileFallsBackToTmpWhenTmpdirIsUnusable) {
  write_file(folder.file("a-file"), "");
  // The two ways TMPDIR can be unusable: it names nothing, or it names a regular file, which
  // cannot hold others.
  for (const std::string& tmpdir : {folder.file("no-such-folder"), folder.file("a-file")}) {
    setenv("TMPDIR", tmpdir.c_str(), 1);
    EXPECT_TRUE(scratch_works(unit)) << tmpdir;
  }
}

// With neither $TMPDIR nor /tmp taking a file, the scratch file lives in memory.
TEST_F(Units, AScratchFileLivesInMemoryWhenNoFolderTakesIt) {
  // Runs in a child because the mount and the changed TMPDIR would otherwise stay in force for the
  // tests that follow.
  const test::ChildResult result = test::run_child([&] {
    // A read-only tmpfs over /tmp refuses new files even to root, for whom permission bits alone
    // would not be enough.
    if (!test::mount_private_tmpfs("/tmp", "ro,size=4k")) return 77;
    setenv("TMPDIR", folder.file("no-such-folder").c_str(), 1);
    return scratch_works(unit) ? 0 : 1;
  });
  if (test::lacking(result.exit_code != 77, "a mount namespace of its own (run as root)"))
    GTEST_SKIP() << "needs a mount namespace of its own (run as root)";
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

// Fills the file system of `folder` to its last byte.
bool fill_up(const std::string& folder) {
  // O_EXCL makes a second filler in the same folder an error, so the function cannot report
  // success on the strength of an old one.
  const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  const std::string block(4096, 'f');
  // A write near the end may take only part of the block. The loop goes on until a write takes
  // nothing, so the last bytes are used up too.
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  // errno has to be read before close, which may change it. Any reason for stopping other than a
  // full file system counts as not filled.
  const bool full = fd >= 0 && errno == ENOSPC;
  if (fd >= 0) close(fd);
  return full;
}

// A scratch file whose folder fills up while it is written moves on to the
// next place, with what it held: $TMPDIR, /tmp, then memory.
TEST_F(Units, AScratchFileMovesOnWhenItsFolderFillsUp) {
  // The first case leaves /tmp with room, so the file has one move to make. The other two fill
  // /tmp as well, which leaves only memory, once for lines and once for fixed records.
  const struct {
    const char* what;
    bool tmp_full_too;
    Access access;
  } cases[] = {
      {"to /tmp, lines", false, Access::sequential},
      {"to memory, lines", true, Access::sequential},
      {"to memory, records", true, Access::direct},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::ChildResult result = test::run_child([&] {
      std::string tmpdir = folder.scratch_folder().string();
      if (c.tmp_full_too) {
        // The test's folder is in /tmp: $TMPDIR goes inside the new one.
        if (!test::mount_private_tmpfs("/tmp", "size=64k")) return 77;
        tmpdir = "/tmp/scratch";
        mkdir(tmpdir.c_str(), 0700);
        setenv("TMPDIR", tmpdir.c_str(), 1);
      }
      // Mounted after the one on /tmp, as the folder it covers was made inside that one. Each
      // place thus has its own 64 KiB to fill.
      if (!test::mount_private_tmpfs(tmpdir, "size=64k")) return 77;
      if (unit_open(unit, "", OpenKind::scratch, c.access, 5000) != 0) return 1;
      // Written before the folder is filled, so that the file has content to take along when it
      // moves.
      if (unit_write_record(unit, "first") != 0) return 2;
      if (!fill_up(tmpdir) || (c.tmp_full_too && !fill_up("/tmp"))) return 3;
      // Twenty records of 4000 characters are 80000 bytes, more than the 65536 of a whole tmpfs,
      // so the writes cannot succeed by staying where the file began.
      for (int i = 0; i < 20; ++i)
        if (unit_write_record(unit, std::string(4000, static_cast<char>('a' + i))) != 0) return 4;
      unit_rewind(unit);
      std::string text(5000, ' ');
      if (unit_read_line(unit, text) != 0 || text.substr(0, 6) != "first ") return 5;
      // Character 3999 is the last one written to each record, so a record cut short or moved out
      // of order is noticed. The letter identifies the record: 'a' for the first, 't' for the
      // twentieth.
      for (int i = 0; i < 20; ++i)
        if (unit_read_line(unit, text) != 0 || text[3999] != 'a' + i) return 6;
      return unit_close(unit, false) == 0 ? 0 : 7;
    });
    if (result.exit_code == 77) GTEST_SKIP() << "needs a mount namespace of its own (run as root)";
    EXPECT_EQ(result.exit_code, 0) << result.err;
  }
}

TEST_F(Units, OnlyRegularFilesOpen) {
  std::filesystem::create_directory(folder.file("folder"));
  for (OpenKind kind : {OpenKind::existing, OpenKind::either})
    EXPECT_GT(unit_open(unit, folder.file("folder"), kind, Access::sequential, 80), 0);
  // A device exists and could be opened by the system, yet it is no regular file and is refused
  // like the folder above.
  EXPECT_GT(unit_open(unit, "/dev/null", OpenKind::existing, Access::sequential, 80), 0);
  EXPECT_GT(unit_open(unit, "A:\\X.TXT", OpenKind::either, Access::sequential, 80), 0);
  // The explicit length of 3 keeps the zero byte in the name. Handed to the system as a C string
  // the name would end there and open a file called "a" instead.
  EXPECT_GT(unit_open(unit, std::string_view("a\0b", 3), OpenKind::either, Access::sequential, 80),
            0);
  EXPECT_FALSE(unit_is_connected(unit));
}

TEST_F(Units, TrailingBlanksOfANameAreNotPartOfIt) {
  const std::string name = folder.file("padded.txt");
  // Names held in fixed-length texts arrive padded, so the file must be created without the six
  // blanks.
  ASSERT_EQ(unit_open(unit, name + "      ", OpenKind::new_file, Access::sequential, 80), 0);
  EXPECT_TRUE(file_exists(name));
}

TEST_F(Units, DriveCIsMadeWhenAFileIsCreatedThere) {
  // The fixture creates only "tmp". The folder for drive C is left missing on purpose, since its
  // creation is what is being tested.
  std::filesystem::create_directory(folder.path() / "config");  // XDG_CONFIG_HOME
  EXPECT_GT(unit_open(unit, "C:\\QRB.INI", OpenKind::existing, Access::sequential, 80), 0);
  // Looking for a file that must exist does not create the drive's folder; only an open that may
  // create the file does.
  EXPECT_FALSE(std::filesystem::exists(folder.drive_c()));
  ASSERT_EQ(unit_open(unit, "C:\\QRB.INI", OpenKind::either, Access::sequential, 80), 0);
  ASSERT_EQ(unit_write_record(unit, "P174134070"), 0);
  unit_close(unit, true);
  EXPECT_EQ(read_file((folder.drive_c() / "QRB.INI").string()), "P174134070\r\n");
  // The drive letter may be in either case. The file name is spelt as before, so this says nothing
  // about the case of names.
  ASSERT_EQ(unit_open(unit, "c:\\QRB.INI", OpenKind::existing, Access::sequential, 80), 0);
}

TEST_F(Units, BlankNamesTakeTheUnusedArgumentsInTurn) {
  const std::string first = folder.file("first.txt");
  const std::string second = folder.file("second.txt");
  // argv points into these strings, so they have to live until the last open that takes a name
  // from it.
  std::string program = "prog", option = "--flag", a = first, b = second;
  char* argv[] = {program.data(), option.data(), a.data(), b.data(), nullptr};
  // With 2 as the last argument the names are taken from argv[2] on, so "--flag" at index 1 is
  // passed over. The empty name takes the first file and the name of eight blanks the second.
  services_init(4, argv, 2);
  ASSERT_EQ(unit_open(unit, "", OpenKind::new_file, Access::sequential, 80), 0);
  ASSERT_EQ(unit_open(8, "        ", OpenKind::new_file, Access::sequential, 80), 0);
  EXPECT_TRUE(file_exists(first));
  EXPECT_TRUE(file_exists(second));
  EXPECT_FALSE(file_exists(folder.file("--flag")));
  // Both arguments are used up by now, so an open that still needed one would have no name to
  // take.
  ASSERT_EQ(unit_open(9, "", OpenKind::scratch, Access::sequential, 80), 0)
      << "a scratch file takes no name";
}

// A line longer than the record length is not read on: the read fails, and
// so does the next, rather than read the line's rest as further lines.
TEST_F(Units, ALineLongerThanTheRecordLengthIsNotReadOn) {
  const std::string name = folder.file("long.txt");
  // Against a record length of 8 the first line just fits, without counting its line end, and the
  // second is one character too long.
  write_file(name, "12345678\r\n123456789\r\nlast\r\n");
  ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::sequential, 8), 0);
  std::string line(8, ' ');
  EXPECT_EQ(unit_read_line(unit, line), 0);
  EXPECT_EQ(line, "12345678");
  EXPECT_GT(unit_read_line(unit, line), 0);
  // Neither the left-over "9" nor "last" may come back here. Only the rewind below clears the
  // failure.
  EXPECT_GT(unit_read_line(unit, line), 0);
  unit_rewind(unit);
  EXPECT_EQ(unit_read_line(unit, line), 0);
}

// A program started with 0, 1 or 2 closed: no file it opens takes that
// number, so nothing meant for the closed stream reaches the file, and the
// stream still acts closed (reads end, writes fail).
TEST_F(Units, NoFileTakesTheNumberOfAClosedStandardStream) {
  const std::string name = folder.file("data.txt");
  for (int closed : {0, 1, 2}) {
    SCOPED_TRACE(closed);
    write_file(name, "line one\r\n");
    const test::ChildResult result = test::run_child([&] {
      // Closed before services_init, so the library finds the stream missing as it would at a
      // program's start.
      close(closed);
      std::string program = "prog";
      char* argv[] = {program.data(), nullptr};
      services_init(1, argv, 1);
      if (unit_open(unit, name, OpenKind::existing, Access::sequential, 80) != 0) return 3;
      char byte;
      // Reading a number that is not open gives -1, so the 0 expected for standard input means
      // that something at its end holds the number. Had the data file taken it, the read would
      // return 1 byte.
      const bool acts_closed =
          closed == 0 ? read(0, &byte, 1) == 0 : write(closed, "message\n", 8) < 0;
      return acts_closed ? 0 : 4;
    });
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_file(name), "line one\r\n");
  }
}

// How the process has `path` open: O_RDONLY, O_RDWR, or -1 when it has not.
int access_mode_of(const std::string& path) {
  // Each entry is a link from a descriptor number to the path it has open. The comparison is on
  // text, so the path has to be spelt the way the system reports it, without links in it.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A link that cannot be read gives an empty path through the error code, which matches nothing
    // and is passed over instead of throwing.
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != path) continue;
    return fcntl(std::stoi(entry.path().filename().string()), F_GETFL) & O_ACCMODE;
  }
  return -1;
}

// A file that is only read is open read-only; the first write opens it for
// writing, but only while the name still stands for the same file.
TEST_F(Units, AnExistingFileOpensForWritingAtItsFirstWrite) {
  const std::string name = folder.file("old.txt");
  write_file(name, "one\r\ntwo\r\n");
  ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::sequential, 80), 0);
  std::string line(3, ' ');
  ASSERT_EQ(unit_read_line(unit, line), 0);
  EXPECT_EQ(access_mode_of(name), O_RDONLY);
  ASSERT_EQ(unit_write_record(unit, "new"), 0);
  // Opening again for writing must keep the position: "new" goes in after "one", the line already
  // read, and not at the start.
  EXPECT_EQ(access_mode_of(name), O_RDWR);
  EXPECT_EQ(read_file(name), "one\r\nnew\r\n");
  unit_close(unit, true);

  ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::sequential, 80), 0);
  const std::string other = folder.file("other.txt");
  write_file(other, "other\r\n");
  // The rename puts a different file under the same name while the unit still has the old one
  // open. Writing now would either change a stranger's file or go into one without a name, so the
  // write has to fail.
  std::filesystem::rename(other, name);
  EXPECT_GT(unit_write_record(unit, "lost"), 0);
  EXPECT_EQ(read_file(name), "other\r\n");
}

// A replacement stands beside the file until it is closed: kept, it takes
// the file's place; else it goes and the file stays.
TEST_F(Units, AReplacementReplacesTheFileWholeAtClose) {
  const std::string name = folder.file("colours.ini");
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    write_file(name, "old\r\n");
    ASSERT_EQ(unit_open(unit, name + "  ", OpenKind::replacement, Access::sequential, 80), 0);
    ASSERT_EQ(unit_write_record(unit, "new"), 0);
    // Whoever reads the file during the save sees the complete old content, although the new
    // record is already written elsewhere.
    EXPECT_EQ(read_file(name), "old\r\n");
    EXPECT_EQ(unit_close(unit, keep), 0);
    EXPECT_EQ(read_file(name), keep ? "new\r\n" : "old\r\n");
    // The folder holds the file and the fixture's "tmp" and nothing else, so the temporary is gone
    // after both kinds of close.
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"colours.ini", "tmp"}))
        << "nothing left beside it";
  }
  EXPECT_GT(unit_open(unit, "A:\\OLD.INI", OpenKind::replacement, Access::sequential, 80), 0);
  EXPECT_GT(unit_open(unit, folder.file("no-folder/x.ini"), OpenKind::replacement,
                      Access::sequential, 80),
            0);
}

// The new file keeps the old one's permissions and group; a file that was
// not there is the user's alone.
TEST_F(Units, AReplacementKeepsThePermissionsAndGroup) {
  const std::string name = folder.file("colours.ini");
  // 0400 shows that a file its owner may not write can still be replaced, with the mode carried
  // over. In the last case there is nothing to copy from, and the result must be 0600.
  const struct {
    bool present;
    mode_t mode;
    gid_t group;
  } cases[] = {{true, 0644, getegid()},
               {true, 0640, 65534},
               {true, 0400, getegid()},
               {false, 0600, getegid()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::filesystem::remove(name);
    if (c.present) {
      write_file(name, "old\r\n");
      ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
      // Another group than one's own needs root to give; without it, the
      // user's own group stands in.
      if (chown(name.c_str(), static_cast<uid_t>(-1), c.group) != 0) {
        // The owner argument of -1 leaves the owner as it is. The expected group is taken from the
        // file itself further down, so the test holds whichever of the two groups was set.
        ASSERT_EQ(chown(name.c_str(), static_cast<uid_t>(-1), getegid()), 0);
      }
    }
    struct stat before {};
    // The result is not checked because in the last case the file is missing; before then stays
    // zeroed and is not used.
    stat(name.c_str(), &before);
    ASSERT_EQ(unit_open(unit, name, OpenKind::replacement, Access::sequential, 80), 0);
    ASSERT_EQ(unit_write_record(unit, "new"), 0);
    ASSERT_EQ(unit_close(unit, true), 0);
    struct stat after {};
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    // The mask drops the file type, which st_mode holds beside the permission bits.
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_gid, c.present ? before.st_gid : getegid());
    EXPECT_EQ(read_file(name), "new\r\n");
  }
}

// In the user's own folder a link to a file of the user's (dotfiles) is
// saved through to its target; in any other folder the link itself is
// replaced, and a link to another user's file is never followed.
TEST_F(Units, AReplacementOfALinkSavesToItsTargetOnlyInTheUsersOwnFolder) {
  const std::string target = folder.file("dotfiles.ini");
  // Only the first case writes through the link. The second differs from it in the folder alone
  // and the third in the owner of the target alone, so each condition is shown to matter by
  // itself.
  const struct {
    const char* name;
    bool own_folder;
    bool others_target;
    bool saved_through;
  } cases[] = {
      {"own folder", true, false, true},
      {"current folder", false, false, false},
      {"own folder, another user's target", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.others_target && geteuid() != 0) {
      continue;  // only root can give a file away
    }
    write_file(target, "old\r\n");
    if (c.others_target) {
      ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    }
    std::filesystem::create_directories(folder.drive_c());
    const std::filesystem::path link =
        c.own_folder ? folder.drive_c() / "QRB.INI" : folder.path() / "QRB.INI";
    // Removes the link and not the file it points to, as the target is still needed.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);
    const std::string unit_name = c.own_folder ? "C:\\QRB.INI" : link.string();
    ASSERT_EQ(unit_open(unit, unit_name, OpenKind::replacement, Access::sequential, 80), 0);
    ASSERT_EQ(unit_write_record(unit, "new"), 0);
    ASSERT_EQ(unit_close(unit, true), 0);
    // Saved through, the link is still a link and its target is new. Otherwise a regular file has
    // taken the link's place and the target keeps "old". Reading by the link's name gives "new" in
    // either case.
    EXPECT_EQ(std::filesystem::is_symlink(link), c.saved_through);
    EXPECT_EQ(read_file(target), c.saved_through ? "new\r\n" : "old\r\n");
    EXPECT_EQ(read_file(link.string()), "new\r\n");
    std::filesystem::remove(link);
  }
}

// Ctrl-C, SIGTERM or SIGHUP while a replacement is open takes its temporary
// away, whether or not the program handles the signal itself.
TEST_F(Units, ASignalDuringAReplacementRemovesItsTemporary) {
  const std::string name = folder.file("colours.ini");
  for (bool clean_exit : {false, true}) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::to_string(signal_number) + (clean_exit ? " with --clean-exit" : ""));
      write_file(name, "old\r\n");
      // A child is needed because the signal is meant to end the process, and a fresh one is used
      // for each of the six combinations.
      const test::ChildResult result = test::run_child([&] {
        console_init();  // the program's start, with its signal handlers
        if (clean_exit) install_clean_exit();
        if (unit_open(unit, name, OpenKind::replacement, Access::sequential, 80) != 0) return 3;
        if (unit_write_record(unit, "new") != 0) return 4;
        raise(signal_number);
        // Covers a handler that only notes the signal and leaves the ending to the program. Exit
        // code 5 means the child outlived both this and the raise.
        finish_if_signalled();
        return 5;
      });
      // The child must die of the signal itself and not exit with a code of its own, so that
      // whoever started it can tell it was interrupted.
      EXPECT_EQ(result.signal, signal_number);
      EXPECT_EQ(read_file(name), "old\r\n");
      EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"colours.ini", "tmp"}));
    }
  }
}

// What a save killed outright left is swept by the next: only the
// library's own temporaries of that file that are the user's, regular and a
// minute old. Names people give backups, the older versions' temporaries
// among them, stay.
TEST_F(Units, AReplacementSweepsOnlyItsOwnStaleTemporaries) {
  const std::filesystem::path drive_c = folder.drive_c();
  std::filesystem::create_directories(drive_c);
  enum class Kind { file, folder, link };
  // The first two are swept: right prefix, six letters or digits, and more than a minute old. Each
  // of the next seven breaks one rule: too fresh, five characters, a dash, another file's name,
  // another owner, a folder, a link. The last three are old enough but have names of a different
  // form.
  const struct {
    const char* name;
    int age_seconds;
    Kind kind;
    bool others;
    bool swept;
  } cases[] = {
      {".QRB.INI.talvenik-save-a1B2c3", 120, Kind::file, false, true},
      {".QRB.INI.talvenik-save-Zz9xY0", 61 * 60, Kind::file, false, true},
      {".QRB.INI.talvenik-save-fresh1", 5, Kind::file, false, false},
      {".QRB.INI.talvenik-save-abc12", 120, Kind::file, false, false},
      {".QRB.INI.talvenik-save-ab-12c", 120, Kind::file, false, false},
      {".OTHER.INI.talvenik-save-a1B2c3", 120, Kind::file, false, false},
      {".QRB.INI.talvenik-save-other1", 120, Kind::file, true, false},
      {".QRB.INI.talvenik-save-folder", 120, Kind::folder, false, false},
      {".QRB.INI.talvenik-save-link12", 120, Kind::link, false, false},
      {"QRB.INI.backup", 3600, Kind::file, false, false},
      {"QRB.INI.201224", 3600, Kind::file, false, false},
      {"QRB.INI.a1B2c3", 3600, Kind::file, false, false},
  };
  for (const auto& c : cases) {
    if (c.others && geteuid() != 0) continue;  // only root can give a file away
    const std::filesystem::path file = drive_c / c.name;
    if (c.kind == Kind::folder) {
      std::filesystem::create_directory(file);
    } else if (c.kind == Kind::link) {
      write_file(folder.file("target"), "mine\r\n");
      std::filesystem::create_symlink(folder.file("target"), file);
    } else {
      write_file(file.string(), "P174134070\r\n");
    }
    if (c.others) {
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    const timespec at[2] = {{time(nullptr) - c.age_seconds, 0}, {time(nullptr) - c.age_seconds, 0}};
    // Comes last, since creating and writing the file would set its times to now.
    // AT_SYMLINK_NOFOLLOW ages the link itself; otherwise its target would be aged and the link
    // spared merely for being fresh.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), at, AT_SYMLINK_NOFOLLOW), 0);
  }
  ASSERT_EQ(unit_open(unit, "C:\\QRB.INI", OpenKind::replacement, Access::sequential, 80), 0);
  ASSERT_EQ(unit_write_record(unit, "P174134070"), 0);
  ASSERT_EQ(unit_close(unit, true), 0);
  for (const auto& c : cases) {
    if (c.others && geteuid() != 0) continue;
    // symlink_status looks at the link and not through it, so the link case is judged by whether
    // the link itself is still there.
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(drive_c / c.name)), !c.swept)
        << c.name;
  }
  EXPECT_EQ(read_file((drive_c / "QRB.INI").string()), "P174134070\r\n");
  EXPECT_EQ(read_file(folder.file("target")), "mine\r\n");
}

// A name as long as a name may be still has a temporary beside it.
TEST_F(Units, AReplacementOfALongestNameLeavesNothingBeside) {
  // The name already uses the full length the system allows, so a temporary called after it with
  // anything added would be refused.
  const std::string name = folder.file(std::string(NAME_MAX, 'n'));
  write_file(name, "old\r\n");
  ASSERT_EQ(unit_open(unit, name, OpenKind::replacement, Access::sequential, 80), 0);
  ASSERT_EQ(unit_write_record(unit, "new"), 0);
  ASSERT_EQ(unit_close(unit, true), 0);
  EXPECT_EQ(read_file(name), "new\r\n");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{std::string(NAME_MAX, 'n'), "tmp"}));
}

// The folder moved away during the save, and a link to another folder put
// in its place: the save finishes where it began, and never reaches
// through the link.
TEST_F(Units, AReplacementStaysInItsFolderWhenTheFolderIsMovedMeanwhile) {
  const std::filesystem::path saves = folder.path() / "saves";
  const std::filesystem::path moved = folder.path() / "moved";
  const std::filesystem::path elsewhere = folder.path() / "elsewhere";
  std::filesystem::create_directories(saves);
  std::filesystem::create_directories(elsewhere);
  write_file((saves / "colours.ini").string(), "old\r\n");
  write_file((elsewhere / "colours.ini").string(), "elsewhere\r\n");
  // Whatever identifies the folder has to be settled at this open, because the path means a
  // different folder by the time of the close.
  ASSERT_EQ(unit_open(unit, (saves / "colours.ini").string(), OpenKind::replacement,
                      Access::sequential, 80),
            0);
  ASSERT_EQ(unit_write_record(unit, "new"), 0);
  std::filesystem::rename(saves, moved);
  std::filesystem::create_directory_symlink(elsewhere, saves);
  // Going by the path again, the close would follow the new link and overwrite the file in
  // "elsewhere". Both folders are checked for the content and for a left-over temporary.
  EXPECT_EQ(unit_close(unit, true), 0);
  EXPECT_EQ(read_file((moved / "colours.ini").string()), "new\r\n");
  EXPECT_EQ(names_in(moved), std::set<std::string>{"colours.ini"});
  EXPECT_EQ(read_file((elsewhere / "colours.ini").string()), "elsewhere\r\n");
  EXPECT_EQ(names_in(elsewhere), std::set<std::string>{"colours.ini"});
}

// The name a message gives is the file's, but no control byte of it reaches
// the terminal that shows the message.
TEST_F(Units, AMessageShowsControlBytesOfANameAsUnderscores) {
  const test::ChildResult result = test::run_child([] {
    // The name holds an escape sequence that clears a terminal and, before ".txt", a bell. The
    // call is expected to end the child with status 1, so reaching the return of 0 is itself a
    // failure.
    unit_open_or_stop(unit, "no\x1b[2Jsuch/x\a.txt", OpenKind::existing, Access::sequential, 80);
    return 0;
  });
  EXPECT_EQ(result.exit_code, 1);
  // Each control byte becomes one underscore, and the printable "[2J" after the escape stays,
  // since without the escape it is only text.
  EXPECT_NE(result.err.find("(no_[2Jsuch/x_.txt)"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
}

// Writes the first half of each piece, then finds the disk full.
ssize_t disk_fills_up(int fd, const void* data, std::size_t size) {
  // Kept between calls, so they alternate: a piece of 21 bytes has 10 written, and the call for
  // the rest fails. The failure resets it, ready for the next piece; a single byte fails at once.
  static bool half_written = false;
  if (!half_written && size > 1) {
    half_written = true;
    return ::write(fd, data, size / 2);
  }
  half_written = false;
  errno = ENOSPC;
  return -1;
}

TEST_F(Units, AFailedWriteLeavesNoHalfRecord) {
  const std::string name = folder.file("full.txt");
  ASSERT_EQ(unit_open(unit, name, OpenKind::new_file, Access::sequential, 80), 0);
  ASSERT_EQ(unit_write_record(unit, "whole record"), 0);
  set_write_call(disk_fills_up);
  EXPECT_GT(unit_write_record(unit, "half of this record"), 0);
  set_write_call(nullptr);
  // The half that did reach the file has to be taken out again, or the next record would be joined
  // to it.
  EXPECT_EQ(read_file(name), "whole record\r\n");
  // The failure does not spoil the unit: the write after it succeeds and goes directly behind the
  // last whole record.
  ASSERT_EQ(unit_write_record(unit, "next"), 0);
  EXPECT_EQ(read_file(name), "whole record\r\nnext\r\n");
}

// A disk with room for `disk_room` more bytes: what a write adds after the
// end of its file takes room; overwriting what the file holds takes none.
off_t disk_room = 0;

// Stands in for the write call and may accept part of the data, as the system's own does. It works
// from the descriptor's current position, so the caller must have moved there first.
ssize_t nearly_full_disk(int fd, const void* data, std::size_t size) {
  struct stat info {};
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (fstat(fd, &info) != 0 || at < 0) return -1;
  // The part of the write that falls on bytes the file already has. With 6 bytes in the file and 4
  // written at byte 4, it is 2; beyond the end the difference is negative and is raised to 0.
  const off_t inside = std::clamp<off_t>(info.st_size - at, 0, static_cast<off_t>(size));
  // Overwritten bytes are free and the rest must fit the room. Continuing the example with room
  // for 1, 2 + 1 = 3 of the 4 bytes are taken, and the next call, at the new end with no room
  // left, fails with ENOSPC.
  const off_t fits = std::min<off_t>(static_cast<off_t>(size), inside + disk_room);
  if (fits == 0) {
    errno = ENOSPC;
    return -1;
  }
  disk_room -= fits - inside;
  return ::write(fd, data, static_cast<std::size_t>(fits));
}

// A direct record that does not fit is not written in part: the record's
// place reads as before, and the failure is reported.
TEST_F(Units, AFailedDirectWriteLeavesTheRecordAsItWas) {
  // The file is "wxyzab" with records of 4, so record 2 is short and holds only "ab". Records 3
  // and 5 start at bytes 8 and 16, past the end, and need 4 new bytes each; completing record 2
  // needs 2. The room is too small each time.
  struct Case {
    const char* what;
    int record;
    off_t room;
  } cases[] = {
      {"a new record after the end", 3, 3},
      {"a new record after a gap", 5, 2},
      {"the short last record, overwritten", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = folder.file("direct.dat");
    std::filesystem::remove(name);
    write_file(name, "wxyzab");
    ASSERT_EQ(unit_open(unit, name, OpenKind::existing, Access::direct, 4), 0);
    disk_room = c.room;
    set_write_call(nearly_full_disk);
    EXPECT_GT(unit_write_direct(unit, c.record, "cdef"), 0);
    set_write_call(nullptr);
    // Compares the raw bytes, so neither part of the record nor padding put in to reach it may
    // remain. In the last case the "ab" that was being overwritten must be back as well.
    EXPECT_EQ(read_file(name), "wxyzab");
    std::string text(4, '?');
    EXPECT_LT(unit_read_direct(unit, 3, text), 0);
    EXPECT_EQ(unit_read_direct(unit, 2, text), 0);
    EXPECT_EQ(text, "ab  ");
    unit_close(unit, true);
  }
}

// The same on a real file system that fills up, where one can be mounted.
TEST_F(Units, ADirectWriteOnAFullFileSystemIsWholeOrNothing) {
  const std::string small = folder.file("small");
  std::filesystem::create_directory(small);
  const test::ChildResult result = test::run_child([&] {
    if (!test::mount_private_tmpfs(small, "size=64k")) return 77;
    // 64 KiB is 65536 bytes, so at most 13 records of 5000 fit, which makes 65000.
    constexpr int length = 5000;  // records end inside pages: the last one fits in part
    const std::string name = small + "/direct.dat";
    if (unit_open(unit, name, OpenKind::new_file, Access::direct, length) != 0) return 1;
    int record = 1;
    while (record < 100 &&
           unit_write_direct(unit, record, std::string(length, 'a' + record % 26)) == 0)
      ++record;
    // Reaching 100 means the file system never filled up and nothing was tested. Otherwise the
    // size must be that of the whole records alone, without a trace of the one that failed.
    if (record == 100 ||
        std::filesystem::file_size(name) != static_cast<std::uintmax_t>(record - 1) * length)
      return 2;
    std::string text(length, ' ');
    // Only a negative status will do: the failed record has to lie past the end of the file, and a
    // positive one would mean the read itself had failed.
    if (unit_read_direct(unit, record, text) >= 0) return 3;
    if (unit_read_direct(unit, record - 1, text) != 0 ||
        text != std::string(length, 'a' + (record - 1) % 26))
      return 4;
    // Record 1 already has its place, so it can be rewritten on the full file system, including
    // the blanks that pad the short text to 5000.
    return unit_write_direct(unit, 1, "overwriting takes no room") == 0 ? 0 : 5;
  });
  if (test::lacking(result.exit_code != 77, "a mount namespace of its own (run as root)"))
    GTEST_SKIP() << "needs a mount namespace of its own (run as root)";
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

}  // namespace
}  // namespace talvenik
