/*
 * Checks how DOS names and code page 437 text turn into names and text of the host and back, and
 * which folder stands for drive C. The results hang on state of the whole process: the encoding
 * set by terminal_init(), the variables HOME and XDG_CONFIG_HOME, and a folder chosen with
 * config_folder_use(). The tests change that state as they go, so the order of the calls within a
 * test matters.
 */
#include "console/services/host_names.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "console/services/services_fixture.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_files.hpp"
#include "talvenik/config_folder.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {
namespace {

class HostNames : public ::testing::Test {
 protected:
  // The encoding outlives a test, and tests that expect UTF-8 do not set it themselves.
  void TearDown() override { terminal_init(Encoding::utf8); }
  test::ScopedEnv home_{"HOME", "/home/user"};
  test::ScopedEnv xdg_{"XDG_CONFIG_HOME", "/cfg"};
};

TEST_F(HostNames, MapsDosNamesOntoThisPlatform) {
  // An empty path means that the name has no place on the host, as for drives A and D. The drive
  // letter counts in either case, and "C:QRB.INI" starts from the drive's folder just as
  // "C:\QRB.INI" does. A digit is no drive letter, so "1:X" stays as it is.
  struct Case {
    std::string_view name;
    std::string_view path;
  } cases[] = {
      {"C:\\QRB.INI", "/cfg/talvenik/QRB.INI"},
      {"c:\\data\\in.txt", "/cfg/talvenik/data/in.txt"},
      {"C:QRB.INI", "/cfg/talvenik/QRB.INI"},
      {"C:\\", "/cfg/talvenik/"},
      {"A:\\X.DAT", ""},
      {"d:x", ""},
      {"QRB.INI", "QRB.INI"},
      {"DATA\\IN.TXT", "DATA/IN.TXT"},
      {"\\TMP\\X", "/TMP/X"},
      {"/already/a/path", "/already/a/path"},
      {"1:X", "1:X"},
      {"\x82t\x82.txt", "\xc3\xa9t\xc3\xa9.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(host_path(c.name), c.path) << c.name;
}

TEST_F(HostNames, KeepsCodePage437BytesWhenTheConsoleRunsInIt) {
  terminal_init(Encoding::cp437);
  EXPECT_EQ(host_path("\x82t\x82.txt"), "\x82t\x82.txt");
  EXPECT_EQ(host_text("\xb0"), "\xb0");
  Lacking lacking;
  // These bytes pass unchanged although the second character is not in code page 437; nothing is
  // translated, so nothing is reported as lacking.
  EXPECT_EQ(text_from_host("\xc3\xa9\xe6\x97\xa5", lacking), "\xc3\xa9\xe6\x97\xa5");
  EXPECT_EQ(lacking.code, 0u);
}

TEST_F(HostNames, TranslatesTextForTheHost) {
  EXPECT_EQ(host_text("ab\xb0"), "ab\xe2\x96\x91");
  Lacking lacking;
  EXPECT_EQ(text_from_host("\xc3\xa9t\xc3\xa9", lacking), "\x82t\x82");
  EXPECT_EQ(lacking.code, 0u);
  // The three bytes e6 97 a5 are one character, U+65E5, which code page 437 does not have: one
  // question mark takes its place and lacking.code tells which it was.
  EXPECT_EQ(text_from_host("t\xe6\x97\xa5.txt", lacking), "t?.txt");
  EXPECT_EQ(lacking.code, 0x65e5u);
}

TEST_F(HostNames, FindsDriveCFromTheConfigurationFolders) {
  // XDG_CONFIG_HOME counts only when it holds an absolute path; unset, empty or relative, it gives
  // way to .config under HOME. With neither variable there is no drive C.
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::string_view folder;
  } cases[] = {
      {"/cfg", "/home/user", "/cfg/talvenik"},
      {nullptr, "/home/user", "/home/user/.config/talvenik"},
      {"", "/home/user", "/home/user/.config/talvenik"},
      {"relative/cfg", "/home/user", "/home/user/.config/talvenik"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    if (c.xdg)
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    if (c.home)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(drive_c_folder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    if (c.folder.empty()) {
      EXPECT_EQ(host_path("C:\\QRB.INI"), "");
    }
  }
}

TEST_F(HostNames, CreatesTheMissingFoldersOfDriveCPrivate) {
  test::ServicesFolder folder;
  // This folder has to be there first, because make_drive_c_folder() does not make a missing
  // XDG_CONFIG_HOME itself.
  std::filesystem::create_directory(folder.path() / "config");  // XDG_CONFIG_HOME
  ASSERT_FALSE(std::filesystem::exists(folder.drive_c()));
  ASSERT_TRUE(make_drive_c_folder());
  struct stat info {};
  ASSERT_EQ(stat(folder.drive_c().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(make_drive_c_folder());  // already there

  // Under HOME, .config too.
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", folder.path().c_str(), 1);
  ASSERT_TRUE(make_drive_c_folder());
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / ".config" / "talvenik"));

  // A regular file where a folder should be: drive C cannot be made.
  test::write_file((folder.path() / "plain").string(), "x");
  setenv("XDG_CONFIG_HOME", (folder.path() / "plain").c_str(), 1);
  EXPECT_FALSE(make_drive_c_folder());
}

// Only what is below the home or XDG_CONFIG_HOME is made: a home that is
// not there (HOME=/nonexistent, a system account's) stays so.
TEST_F(HostNames, MakesNothingAboveThatIsMissing) {
  test::ServicesFolder folder;
  for (const char* variable : {"XDG_CONFIG_HOME", "HOME"}) {
    SCOPED_TRACE(variable);
    // XDG_CONFIG_HOME goes before HOME, so it must be out of the way in the second round; in the
    // first round the next setenv() sets it again.
    unsetenv("XDG_CONFIG_HOME");
    const std::filesystem::path gone = folder.path() / "gone" / variable;
    setenv(variable, gone.c_str(), 1);
    EXPECT_FALSE(make_drive_c_folder());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
  }
}

// A folder the program chose is drive C as it stands.
TEST_F(HostNames, DriveCIsTheFolderTheProgramChose) {
  test::ServicesFolder folder;
  // A folder that is not there is refused, and the choice stays empty.
  EXPECT_FALSE(config_folder_use((folder.path() / "missing").string()));
  EXPECT_EQ(config_folder_in_use(), "");
  ASSERT_TRUE(config_folder_use(folder.scratch_folder().string()));
  EXPECT_EQ(host_path("C:\\QRB.INI"), folder.scratch_folder().string() + "/QRB.INI");
  EXPECT_TRUE(make_drive_c_folder());
  EXPECT_EQ(std::filesystem::exists(folder.drive_c()), false);
  // An empty name gives the choice up, and drive C comes from the environment again. TearDown does
  // not do this for the tests that follow.
  ASSERT_TRUE(config_folder_use(""));
  EXPECT_EQ(drive_c_folder(), folder.drive_c().string());
}

// Typed text passes as typed in ASCII as in code page 437: a typed UTF-8
// name opens the file of that name.
TEST_F(HostNames, AsciiKeepsTheTypedBytesOfANameToo) {
  terminal_init(Encoding::ascii);
  EXPECT_EQ(host_path("caf\xc3\xa9.txt"), "caf\xc3\xa9.txt");
  EXPECT_EQ(host_text("caf\xc3\xa9"), "caf\xc3\xa9");
  Lacking lacking;
  EXPECT_EQ(text_from_host("caf\xc3\xa9", lacking), "caf\xc3\xa9");
  EXPECT_EQ(lacking.code, 0u);
}

}  // namespace
}  // namespace talvenik
