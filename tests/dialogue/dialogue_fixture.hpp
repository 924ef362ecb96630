// Helpers for the tests of the dialogue library: the folders the
// configuration file lives in, and a question asked in a child process.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "support/child_run.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_files.hpp"

namespace talvenik::test {

// Fresh folders for drive C (XDG_CONFIG_HOME), HOME and the current folder,
// set for the life of the object and removed with it.
class ConfigFolders {
 public:
  ConfigFolders();
  ~ConfigFolders();

  std::filesystem::path root() const { return folder_.path(); }
  // "C:\QRB.INI" and "QRB.INI" on this platform.
  std::filesystem::path drive_c_file() const { return root() / "config" / "talvenik" / "QRB.INI"; }
  std::filesystem::path home_file() const {
    return root() / "home" / ".config" / "talvenik" / "QRB.INI";
  }
  std::filesystem::path current_file() const { return root() / "work" / "QRB.INI"; }
  std::filesystem::path work() const { return root() / "work"; }

 private:
  TempFolder folder_;
  ScopedEnv xdg_, home_;
  std::filesystem::path cwd_before_;
};

// The file's bytes, or "(missing)".
std::string file_or_missing(const std::filesystem::path& path);

// Runs `body` in a child after setting up its console on the child's own
// standard input and output (code page 437 bytes unchanged). The body's
// return value is the exit status.
ChildResult run_dialogue(const std::function<int()>& body, const ChildOptions& options);

// The record a child writes after a question to show the answer it got.
std::string answer_record(std::string_view answer);

}  // namespace talvenik::test
