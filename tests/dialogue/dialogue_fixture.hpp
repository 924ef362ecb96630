// Helpers for the tests of the dialogue library: a console that collects its
// bytes, the folders the configuration file lives in, and a question asked in
// a child process.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/output.hpp"
#include "support/child_run.hpp"

namespace talvenik::test {

// Routes the console to one that collects its bytes, input and output shared
// as on a terminal. With `line_pending` a line is already open, so that an
// empty line shows as CR LF.
class CapturedConsole {
 public:
  explicit CapturedConsole(bool line_pending = false);
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  const std::string& bytes() const { return sink_.bytes; }
  void clear() { sink_.bytes.clear(); }

 private:
  struct Sink final : ByteSink {
    std::string bytes;
    void put(std::string_view piece) override { bytes += piece; }
  };
  Sink sink_;
  Console console_;
  Console& before_;
};

// Fresh folders for drive C (XDG_CONFIG_HOME), HOME and the current folder,
// set for the life of the object and removed with it.
class ConfigFolders {
 public:
  ConfigFolders();
  ~ConfigFolders();
  ConfigFolders(const ConfigFolders&) = delete;
  ConfigFolders& operator=(const ConfigFolders&) = delete;

  std::filesystem::path root() const { return root_; }
  // "C:\QRB.INI" and "QRB.INI" on this platform.
  std::filesystem::path drive_c_file() const { return root_ / "config" / "talvenik" / "QRB.INI"; }
  std::filesystem::path home_file() const {
    return root_ / "home" / ".config" / "talvenik" / "QRB.INI";
  }
  std::filesystem::path current_file() const { return root_ / "work" / "QRB.INI"; }
  std::filesystem::path work() const { return root_ / "work"; }

 private:
  std::filesystem::path root_;
  std::filesystem::path cwd_before_;
  std::string xdg_before_, home_before_;
  bool had_xdg_ = false, had_home_ = false;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
// The file's bytes, or "(missing)".
std::string read_file(const std::filesystem::path& path);

// Runs `body` in a child after setting up its console on the child's own
// standard input and output (code page 437 bytes unchanged). The body's
// return value is the exit status.
ChildResult run_dialogue(const std::function<int()>& body, const ChildOptions& options);

// Options for a child on a pseudo-terminal, typing `lines` one by one.
ChildOptions on_terminal(const std::vector<std::string>& lines = {}, bool echo = false);
// Options for a child on pipes, `input` written to its standard input.
ChildOptions on_pipes(std::string input);

// The record a child writes after a question to show the answer it got.
std::string answer_record(std::string_view answer);

}  // namespace talvenik::test
