/*
 * Sends command codes through file_control and judges them by what the unit functions, the file
 * system and the captured console show afterwards. The fixture supplies a temporary folder, a
 * console that should stay empty and a name that the commands are expected to ignore. Connected
 * units outlast a test, so those used here are closed at its end. The one command that must end
 * the program runs in a child instead.
 */
#include "talvenik/file_control.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/services/services_fixture.hpp"
#include "support/captured_console.hpp"
#include "support/child_run.hpp"
#include "support/temp_files.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/output.hpp"
#include "talvenik/program_name.hpp"
#include "talvenik/terminal.hpp"
#include "talvenik/units.hpp"

namespace talvenik {
namespace {

constexpr int unit = 7;

class UnitCommands : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the units let go of their files while the folder
  // still exists.
  void TearDown() override {
    unit_close(unit, true);
    unit_close(95, true);
  }
  void run(std::string_view code, int record_length = 0, int on_unit = unit) {
    file_control(on_unit, name, record_length, code);
  }
  test::ServicesFolder folder;
  test::CapturedConsole screen{test::Opening::fresh, false};
  FixedText<12> name{"X"};
};

// The entries are zero bytes, not the digit "0" or blanks.
TEST_F(UnitCommands, TheSharedSettingsStartAsZeroBytes) {
  for (char entry : unit_format_codes) EXPECT_EQ(entry, '\0');
  EXPECT_EQ(unit_base, 0);
  EXPECT_EQ(first_out_unit, 0);
  EXPECT_EQ(overwrite_mode, '\0');
}

// Unknown letters, small letters and a bare ">" are covered as well: they neither connect the unit
// nor print a message.
TEST_F(UnitCommands, OnAnUnconnectedUnitPassInSilence) {
  for (std::string_view code : {">R", ">C", ">D", ">X", ">r", ">"}) {
    run(code);
    EXPECT_FALSE(unit_is_connected(unit)) << code;
  }
  EXPECT_EQ(screen.bytes(), "");
}

TEST_F(UnitCommands, RewindCloseAndDeleteAConnectedUnit) {
  const std::string file = folder.file("data.txt");
  test::write_file(file, "first\r\nsecond\r\n");
  ASSERT_EQ(unit_open(unit, file, OpenKind::existing, Access::sequential, 80), 0);
  std::string line(6, ' ');
  ASSERT_EQ(unit_read_line(unit, line), 0);

  // Without the rewind the next read would give "second". The line is 6 wide, so "first" comes
  // back with one blank.
  run(">R");
  ASSERT_EQ(unit_read_line(unit, line), 0);
  EXPECT_EQ(line, "first ");

  run(">X");
  run(">r");  // small letters are other characters
  EXPECT_TRUE(unit_is_connected(unit));

  run(">C");
  EXPECT_FALSE(unit_is_connected(unit));
  EXPECT_TRUE(test::file_exists(file));

  ASSERT_EQ(unit_open(unit, file, OpenKind::existing, Access::sequential, 80), 0);
  // ">D" removes the file along with the connection, where ">C" above left it on disk.
  run(">D");
  EXPECT_FALSE(unit_is_connected(unit));
  EXPECT_FALSE(test::file_exists(file));
  EXPECT_EQ(screen.bytes(), "");
}

// The limit is the larger of 8192 and the length asked for, so 0, -40 and 100 give 8192 while
// 10000 stays. One character more is refused with a status above 0.
TEST_F(UnitCommands, ScratchRecordsAreAtLeast8192Long) {
  struct Case {
    int record_length;
    std::size_t longest;
  } cases[] = {{0, 8192}, {-40, 8192}, {100, 8192}, {8192, 8192}, {10000, 10000}};
  for (const Case& c : cases) {
    run("*S", c.record_length);
    ASSERT_TRUE(unit_is_connected(unit)) << c.record_length;
    EXPECT_EQ(unit_write_record(unit, std::string(c.longest, 'a')), 0) << c.record_length;
    EXPECT_GT(unit_write_record(unit, std::string(c.longest + 1, 'a')), 0) << c.record_length;
    // Frees the unit, so the next round opens it with its own length.
    run(">D");
  }
  EXPECT_EQ(screen.bytes(), "");
}

TEST_F(UnitCommands, ScratchIgnoresTheNameAndLeavesNothingBehind) {
  const std::filesystem::path before = std::filesystem::current_path();
  // A file named "X" would be created relative to the current folder, so the test moves there to
  // notice one. The old folder is restored at the end because the setting is shared by the
  // process.
  std::filesystem::current_path(folder.path());
  run("*S");
  run("*SCRATCH");
  EXPECT_TRUE(unit_is_connected(unit));
  EXPECT_FALSE(test::file_exists("X"));
  EXPECT_TRUE(folder.scratch_folder_empty());
  ASSERT_EQ(unit_write_record(unit, "line"), 0);
  // After the write the unit stands behind the record; rewinding makes it readable again.
  run(">R");
  std::string line(4, ' ');
  ASSERT_EQ(unit_read_line(unit, line), 0);
  EXPECT_EQ(line, "line");
  run(">D");
  EXPECT_TRUE(folder.scratch_folder_empty());
  std::filesystem::current_path(before);
}

TEST(ScratchOpen, ARecordLengthOutOfRangeEndsTheProgram) {
  const test::ChildResult result = test::run_child([] {
    // This test has no fixture, so the child sets up its own name and console. The name "svc" is
    // the prefix expected in the error text.
    set_program_name("svc");
    terminal_init(Encoding::utf8);
    console_init();
    FixedText<1> name;
    file_control(95, name, 70000, "*S");
    return 0;
  });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "svc: cannot open scratch unit 95: the record length 70000 is outside 1 to 65530\n");
}

TEST_F(UnitCommands, UnitsAreTakenAs16BitValues) {
  // 65536 + 95 and 2 * 65536 + 95 have the same low 16 bits, 95, so the second command deletes the
  // unit that the first one opened.
  run("*S", 0, 65536 + 95);
  EXPECT_TRUE(unit_is_connected(95));
  run(">D", 0, 2 * 65536 + 95);
  EXPECT_FALSE(unit_is_connected(95));
}

}  // namespace
}  // namespace talvenik
